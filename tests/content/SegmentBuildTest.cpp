#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/GameScene.h"
#include "app/Program.h"
#include "character/Character.h"
#include "content/Items.h"
#include "content/SegmentLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/physics/CharacterController.h"
#include "content/LevelSegmentBuilder.h"
#include "content/MovingTrain.h"
#include "content/SegmentBuilder.h"
#include "platform/core/Random.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/Collider.h"
#include "platform/pool/Pool.h"
#include "run/GameController.h"
#include "run/RunFixture.h"
#include "support/AllocationCounter.h"
#include "track/Mirror.h"
#include "track/RandomizeOffset.h"
#include "track/SegmentLoader.h"
#include "track/Selector.h"

using namespace Tarnwick;

namespace {
SegmentData Parse(const std::string& nodes, float length = 400.f) {
    const std::string text = R"({"name": "Fixture", "length": )" + std::to_string(length) +
                             R"(, "nodes": [{"kind": "track"})" + nodes + "]}";
    SegmentData data;
    std::string error;
    EXPECT_TRUE(ParseSegment(text, "fixture.json", data, error)) << error;
    return data;
}

struct Built : testsupport::RunFixture {
    engine::SceneObject& Build(const SegmentData& data, float z) {
        engine::SceneObject& seg = BuildSegment(data, nullptr);
        seg.SetPosition({0.f, 0.f, z});
        return seg;
    }
    int CoinsUnder(engine::SceneObject& o) {
        int n = 0;
        std::vector<engine::PoolDespawner*> found;
        o.GetComponentsInChildren(found);
        for (auto* d : found) n += d->TemplateName() == "Coin" && d->IsSpawned();
        return n;
    }
};
// A run started at once whose runner passes through everything, so the
// track it is shown is the seed's own, not one cut short by a crash.
void StartGhostRun(engine::World& world) {
    GameSceneOptions options;
    options.startRunAtOnce = true;
    LoadGameScene(world, options);
    world.Frame(1.f / 60);
    Character::main->controller()->collisionMask = 0;
    Character::main->CheckCollisions = false;
}
}  // namespace

// Variant groups, mirrors and lane offsets, over many builds: a group keeps
// exactly one variant, a coin row inside a hidden variant spawns nothing,
// a mirror swaps -20 and +20 (never moving 0) about half the time, and an
// object allowed only the middle lane moves there a third of the time.
TEST_F(Built, SelectionsFollowTheirOdds) {
    const SegmentData data = Parse(R"(,
        {"name": "Group", "components": [{"type": "Randomizer"}], "children": [
            {"name": "A", "z": 100, "components": [{"type": "CoinLine", "length": 45}]},
            {"name": "B", "z": 100, "components": [{"type": "CoinLine", "length": 90}]}]},
        {"name": "Single", "components": [{"type": "Randomizer"}], "children": [{"name": "Only"}]},
        {"name": "Mirrored", "components": [{"type": "Mirror"}], "children": [
            {"name": "L", "lane": "left"}, {"name": "M", "lane": "mid"}, {"name": "R", "lane": "right"}]},
        {"name": "Offset", "lane": "right", "z": 200, "components": [{"type": "RandomizeOffset", "left": false, "right": false}]})");
    int coinsA = 0, coinsB = 0, mirrored = 0, moved = 0;
    const int builds = 300;
    for (int i = 0; i < builds; ++i) {
        engine::SceneObject& seg = Build(data, 100.f);
        Step(3);  // the build's two steps
        ASSERT_TRUE(seg.GetComponent<LevelSegmentBuilder>()->IsBuilt());
        engine::SceneObject& group = *seg.Find("Group");
        EXPECT_NE(group.Child(0)->ActiveSelf(), group.Child(1)->ActiveSelf()) << "exactly one variant";
        const int a = CoinsUnder(*group.Child(0)), b = CoinsUnder(*group.Child(1));
        EXPECT_TRUE((a == 3 && b == 0) || (a == 0 && b == 6)) << a << " " << b;
        coinsA += a > 0;
        coinsB += b > 0;
        EXPECT_TRUE(seg.Find("Single/Only")->ActiveSelf());
        const float lx = seg.Find("Mirrored/L")->LocalPosition().x;
        EXPECT_EQ(seg.Find("Mirrored/M")->LocalPosition().x, 0.f);
        EXPECT_EQ(seg.Find("Mirrored/R")->LocalPosition().x, -lx);
        mirrored += lx > 0.f;
        const float ox = seg.Find("Offset")->LocalPosition().x;
        EXPECT_TRUE(ox == 0.f || ox == 20.f);
        moved += ox == 0.f;
        world.DestroyNow(seg);
    }
    EXPECT_NEAR(coinsA / double(builds), 0.5, 0.1);
    EXPECT_EQ(coinsA + coinsB, builds);
    EXPECT_NEAR(mirrored / double(builds), 0.5, 0.1);
    EXPECT_NEAR(moved / double(builds), 1.0 / 3.0, 0.1);
}

// A variant first chosen long after its segment was built (a pooled segment
// placed again) allocates nothing when it comes on: its mirror has its
// children and its coin spawners their room from the first build.
TEST_F(Built, AVariantFirstChosenInPlayAllocatesNothing) {
    const SegmentData data = Parse(R"(,
        {"name": "Group", "components": [{"type": "Randomizer"}], "children": [
            {"name": "A", "z": 100},
            {"name": "B", "z": 100, "children": [
                {"name": "Mirrored", "components": [{"type": "Mirror"}], "children": [
                    {"name": "L", "lane": "left"}, {"name": "R", "lane": "right"}]},
                {"name": "Row", "components": [{"type": "CoinLine", "length": 90}]},
                {"name": "Arc", "components": [{"type": "CoinJumpCurve"}]},
                {"name": "Spot", "components": [{"type": "CoinPlaceholder"}]}]}]})");
    engine::SceneObject& seg = Build(data, 100.f);
    Step(3);
    ASSERT_TRUE(seg.GetComponent<LevelSegmentBuilder>()->IsBuilt());
    engine::SceneObject& group = *seg.Find("Group");
    engine::SceneObject& variant = *group.Child(1);
    // Hide B if it was the one chosen, so it comes on below as if for the first time.
    variant.SetActive(false);
    Mirror* mirror = seg.Find("Group/B/Mirrored")->GetComponent<Mirror>();
    ASSERT_NE(mirror, nullptr);
    const engine::Vec3 left = seg.Find("Group/B/Mirrored/L")->LocalPosition();
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        variant.SetActive(true);
        mirror->OnActivate();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(std::abs(seg.Find("Group/B/Mirrored/L")->LocalPosition().x), std::abs(left.x)) << "the mirror still works";
    EXPECT_EQ(mirror->children.size(), 2u);
    world.DestroyNow(seg);
}

// An oncoming train meets the runner at its anchor whatever the run speed:
// at the moment the runner reaches the anchor the train stands on it.
TEST_F(Built, OncomingTrainsMeetTheRunnerAtTheAnchor) {
    const SegmentData data = Parse(R"(,
        {"name": "Oncoming", "lane": "left", "z": 300, "components": [{"type": "MovingTrain"}],
         "children": [{"kind": "train", "length": 60}]})");
    for (float speed : {110.f, 160.f, 220.f}) {
        SCOPED_TRACE(speed);
        engine::SceneObject& seg = Build(data, RunnerObject().Position().z + 300.f);
        Step(3);
        engine::SceneObject& anchor = *seg.Find("Oncoming");
        engine::SceneObject& train = *anchor.Child(0);
        const float anchorZ = anchor.Position().z;
        EXPECT_NEAR(train.Position().z - anchorZ, anchorZ - RunnerObject().Position().z, 0.5f)
            << "as far beyond the anchor as the runner is before it";
        // Run the runner to the anchor by hand at this speed.
        while (RunnerObject().Position().z < anchorZ - speed / 60.f) {
            RunnerObject().Translate({0.f, 0.f, speed / 60.f});
            Step(1);
        }
        EXPECT_NEAR(train.Position().z, anchorZ, speed / 60.f * 2.5f);
        world.DestroyNow(seg);
    }
}

// A train waiting beyond its reach stands still without being placed again
// each frame (physics then has nothing of it to read), and starts its
// approach once the runner comes within reach.
TEST_F(Built, AWaitingTrainIsNotPlacedAgainUntilTheRunnerComesWithinReach) {
    const SegmentData data = Parse(R"(,
        {"name": "Oncoming", "lane": "mid", "z": 300, "components": [{"type": "MovingTrain"}],
         "children": [{"kind": "train", "length": 60}]})");
    engine::SceneObject& seg = Build(data, RunnerObject().Position().z + 1500.f);
    Step(3);
    engine::SceneObject& train = *seg.Find("Oncoming")->Child(0);
    const std::uint32_t version = train.TransformVersion();
    const engine::Vec3 waiting = train.Position();
    Step(10);
    EXPECT_EQ(train.TransformVersion(), version) << "not placed again while waiting";
    EXPECT_EQ(train.Position(), waiting);
    // Within reach: the train follows the runner's approach again.
    RunnerObject().Translate({0.f, 0.f, 1200.f});
    Step(2);
    EXPECT_NE(train.TransformVersion(), version);
    EXPECT_LT(train.Position().z, waiting.z) << "it closed in as the runner came near";
    world.DestroyNow(seg);
}

// Auto-pilot: a train already switched drives on at the run speed whatever
// the runner does; a train whose segment is gone is skipped.
TEST_F(Built, AutoPilotDrivesOnAndSkipsTrainsThatAreGone) {
    const SegmentData data = Parse(R"(,
        {"name": "Oncoming", "lane": "mid", "z": 200, "components": [{"type": "MovingTrain"}],
         "children": [{"kind": "train"}]})");
    engine::SceneObject& gone = Build(data, RunnerObject().Position().z + 100.f);
    // Its anchor 150 ahead of the runner: within the switching distance.
    engine::SceneObject& near = Build(data, RunnerObject().Position().z - 50.f);
    engine::SceneObject& far = Build(data, RunnerObject().Position().z + 300.f);
    Step(3);
    ASSERT_EQ(MovingTrain::activeTrains.size(), 3u);
    world.DestroyNow(gone);
    MovingTrain::ActivateAutoPilot();
    MovingTrain& train = *near.Find("Oncoming")->GetComponent<MovingTrain>();
    EXPECT_TRUE(train.autoPilot);
    EXPECT_FALSE(far.Find("Oncoming")->GetComponent<MovingTrain>()->autoPilot) << "500 ahead: not yet";
    const float before = train.train->Position().z;
    Step(60);  // the runner stands still: the run has not started
    EXPECT_NEAR(before - train.train->Position().z, GameController::GameSpeed * 60.f * dt, 1.f);
}

// A parked segment comes back as authored: its coins returned to the pool,
// a pickup taken and a bush run through are there again, and the build runs anew.
TEST_F(Built, AParkedSegmentComesBackAsAuthored) {
    const SegmentData data = Parse(R"(,
        {"kind": "bush", "lane": "mid", "z": 150},
        {"name": "Box", "lane": "left", "z": 150, "components": [{"type": "Items", "item": "Magnet"}]},
        {"name": "Row", "lane": "right", "z": 100, "components": [{"type": "CoinLine", "length": 60}]})");
    auto& holder = world.CreateObject("Holder");
    auto& pool = holder.AddComponent<engine::Pool>();
    pool.AddTemplate("Fixture", [&](engine::SceneObject* parent) -> engine::SceneObject& { return BuildSegment(data, parent); });
    engine::SceneObject* seg = pool.Spawn("Fixture", nullptr, {0.f, 0.f, 3000.f});
    Step(3);
    EXPECT_EQ(CoinsUnder(*seg), 4);
    engine::Collider* bush = seg->Find("bush")->GetComponent<engine::Collider>();
    bush->isTrigger = true;  // run through, as the contact pass leaves it
    bush->SetEnabled(false);
    seg->Find("Box")->GetComponent<Items>()->PickUp();
    EXPECT_FALSE(seg->Find("Box")->ActiveSelf());

    pool.Despawn(*seg);
    EXPECT_EQ(CoinsUnder(*seg), 0) << "the coins went back to the shared pool";
    engine::SceneObject* again = pool.Spawn("Fixture", nullptr, {0.f, 0.f, 3000.f});
    ASSERT_EQ(again, seg);
    Step(3);
    EXPECT_EQ(seg->GetComponent<LevelSegmentBuilder>()->Builds(), 2);
    EXPECT_EQ(CoinsUnder(*seg), 4);
    EXPECT_TRUE(bush->Enabled());
    EXPECT_FALSE(bush->isTrigger);
    EXPECT_TRUE(seg->Find("Box")->ActiveSelf());
    EXPECT_FALSE(seg->Find("Box")->GetComponent<Items>()->eat);
}

// A variant group destroyed between the build's first step (which chooses it)
// and its second (which chooses again, after mirrors and offsets) is skipped,
// not reached through a pointer to freed memory; the rest of the build goes on.
TEST_F(Built, AGroupDestroyedBetweenTheBuildStepsIsSkipped) {
    const SegmentData data = Parse(R"(,
        {"name": "Doomed", "components": [{"type": "Randomizer"}], "children": [{"name": "A"}, {"name": "B"}]},
        {"name": "Kept", "components": [{"type": "Randomizer"}], "children": [{"name": "C"}, {"name": "D"}]},
        {"name": "Row", "lane": "right", "z": 100, "components": [{"type": "CoinLine", "length": 60}]})");
    // A first segment tells how many frames a build takes; the second is cut
    // into one frame before its last step.
    engine::SceneObject& probe = Build(data, 100.f);
    int frames = 0;
    while (!probe.GetComponent<LevelSegmentBuilder>()->IsBuilt() && frames < 20) {
        Step(1);
        ++frames;
    }
    ASSERT_GE(frames, 2) << "a build of two steps";
    world.DestroyNow(probe);
    engine::SceneObject& seg = Build(data, 100.f);
    LevelSegmentBuilder& builder = *seg.GetComponent<LevelSegmentBuilder>();
    Step(frames - 1);
    ASSERT_FALSE(builder.IsBuilt()) << "the second step has not run";
    world.DestroyNow(*seg.Find("Doomed"));
    Step(1);
    ASSERT_TRUE(builder.IsBuilt());
    engine::SceneObject& kept = *seg.Find("Kept");
    EXPECT_NE(kept.Child(0)->ActiveSelf(), kept.Child(1)->ActiveSelf()) << "the other group still keeps one variant";
    EXPECT_EQ(CoinsUnder(seg), 4) << "and the segment is filled";
}

// The track a seed gives: the same segments in the same order, different for
// another seed; gentle ones first, the dense ones only later.
TEST(TrackOrder, ASeedGivesTheSameTrackAndDifficultyRises) {
    auto names = [](std::uint32_t seed) {
        const auto data = testsupport::FreshDataFolder();
        App::StartUp(data, seed);
        engine::AudioSystem::Install(engine::MakeNullAudio());
        UseSegmentLibrary(DefaultSegmentsDir());
        std::vector<std::pair<std::string, double>> placed;
        {
            engine::World world;
            StartGhostRun(world);
            auto sub = engine::SegmentGenerator::OnSegmentEntered.Subscribe([&](engine::SceneObject& s) {
                placed.emplace_back(s.Name(), Character::main->Owner().Position().z +
                                                  engine::SegmentGenerator::Current->TotalShift());
            });
            for (int i = 0; i < 60 * 120; ++i) world.Frame(1.f / 60);
        }
        engine::AudioSystem::Shutdown();
        std::filesystem::remove_all(data);
        return placed;
    };
    const auto a = names(11), b = names(11), c = names(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const auto library = LoadSegmentLibrary(DefaultSegmentsDir());
    std::map<std::string, float> difficulty;
    for (const auto& s : library) difficulty[s->name + "(Clone)"] = s->difficulty;
    float early = 0.f, late = 0.f;
    int nEarly = 0, nLate = 0;
    for (const auto& [name, z] : a) {
        auto it = difficulty.find(name);
        if (it == difficulty.end()) continue;
        // The level counts from the start of the track, 400 behind the runner's start.
        if (z < 2400.0) {
            EXPECT_EQ(it->second, 1.f) << name << " at " << z;
        }
        if (z < 6000.0) {
            early += it->second;
            ++nEarly;
        }
        if (z > 12000.0) {
            late += it->second;
            ++nLate;
        }
    }
    ASSERT_GT(nEarly, 0);
    ASSERT_GT(nLate, 0);
    EXPECT_GT(late / nLate, early / nEarly + 1.f);
}

// The climb of a run on the game's own track: a first minute of gentle
// segments only, nothing of the hardest kind before four minutes, and past
// the top speed (200 s) the hardest segments keep getting commoner up to
// ten minutes in, so the run still escalates when the speed no longer does.
TEST(TrackOrder, TheClimbSpreadsOverFiveMinutesAndKeepsRisingToTen) {
    const auto library = LoadSegmentLibrary(DefaultSegmentsDir());
    std::map<std::string, float> difficulty;
    for (const auto& s : library) difficulty[s->name + "(Clone)"] = s->difficulty;
    for (std::uint32_t seed : {3u, 4u}) {
        SCOPED_TRACE(seed);
        const auto data = testsupport::FreshDataFolder();
        App::StartUp(data, seed);
        engine::AudioSystem::Install(engine::MakeNullAudio());
        UseSegmentLibrary(DefaultSegmentsDir());
        // By minute of the run: segments entered, and those of the hardest kind.
        int entered[11] = {}, hardest[11] = {};
        float firstAbove1 = 1e9f, firstHardest = 1e9f;
        {
            engine::World world;
            StartGhostRun(world);
            const GameController& game = *GameController::Get;
            auto sub = engine::SegmentGenerator::OnSegmentEntered.Subscribe([&](engine::SceneObject& s) {
                const auto it = difficulty.find(s.Name());
                if (it == difficulty.end() || !game.InGame) return;
                const float t = static_cast<float>(engine::World::Current().GetTime().time) - game.StartTime();
                if (it->second > 1.f) firstAbove1 = std::min(firstAbove1, t);
                if (it->second >= 5.f) firstHardest = std::min(firstHardest, t);
                const int minute = static_cast<int>(t / 60.f);
                if (minute > 10) return;
                ++entered[minute];
                hardest[minute] += it->second >= 5.f;
            });
            for (int i = 0; i < 60 * 60 * 11; ++i) {
                Character::main->UseGravity = false;
                Character::main->verticalSpeed = 0.f;
                world.Frame(1.f / 60);
            }
        }
        engine::AudioSystem::Shutdown();
        std::filesystem::remove_all(data);
        EXPECT_GE(firstAbove1, 45.f) << "level 2 within the first 45 s";
        EXPECT_GE(firstHardest, 240.f) << "the hardest segments within four minutes";
        EXPECT_LT(firstHardest, 330.f);
        auto share = [&](int from, int to) {
            int n = 0, h = 0;
            for (int m = from; m <= to; ++m) {
                n += entered[m];
                h += hardest[m];
            }
            return n > 0 ? static_cast<float>(h) / static_cast<float>(n) : 0.f;
        };
        EXPECT_GT(share(8, 10), share(4, 5) + 0.1f) << "the run stopped escalating with the speed";
    }
}

// A segment folder with nothing usable in it stops the program with status 1
// and says why; a hand-written one-segment library runs.
TEST(SegmentsOption, NoUsableSegmentStopsTheProgram) {
    const auto dir = testsupport::FreshDataFolder();
    std::filesystem::create_directories(dir / "segments");
    std::ofstream(dir / "segments" / "broken.json") << "{\"name\": \"x\", \"nodes\": 3}";
    struct Case {
        std::string segments;
        int code;
    };
    for (const Case& c : {Case{(dir / "segments").string(), 1}, Case{(dir / "missing").string(), 1},
                          Case{"tests/support/segments/quiet", 0}}) {
        SCOPED_TRACE(c.segments);
        App::Options options;
        std::string error;
        ASSERT_EQ(App::ParseOptions({"--headless", "--frames", "30", "--data-dir", (dir / "data").string(), "--segments",
                                     c.segments},
                                    options, error),
                  App::ParseResult::Run);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(App::Run(options), c.code);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.code == 1) {
            EXPECT_NE(err.find("no usable level segment"), std::string::npos) << err;
        } else {
            EXPECT_NE(out.find("summary frames=30"), std::string::npos);
        }
    }
    std::filesystem::remove_all(dir);
}
