// Whole-scene scenarios on small libraries of their own: what a runner meets
// where the motor, the contacts and the track's moving parts come together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/CarryItems.h"
#include "content/CoinSpawners.h"
#include "platform/core/SceneObject.h"
#include "track/CharacterPickupParticles.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/GameStats.h"
#include "platform/core/Tags.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {

struct OncomingTrainRun : testsupport::RunFixture {
    OncomingTrainRun() { segments = "tests/support/segments/oncoming"; }
};

// Distance run in world units, across origin shifts.
double Travelled(engine::SceneObject& runner) {
    const auto* gen = engine::SegmentGenerator::Current.Get();
    return runner.Position().z + (gen ? gen->TotalShift() : 0.0);
}

}  // namespace

// A train that drives on by itself runs through the crashed runner: the
// runner stays where it fell, and after a revive runs on from there with
// the score keeping pace with the distance.
TEST_F(OncomingTrainRun, ACrashedRunnerIsNeverShovedBackAndRunsOnAfterARevive) {
    StartRun();
    for (int i = 0; i < 60 * 15 && !Runner().isDead; ++i) Step(1);
    ASSERT_TRUE(Runner().isDead) << "the train in the middle lane was never met";
    const double fell = Travelled(RunnerObject());
    double least = fell, most = fell;
    for (int i = 0; i < 60 * 12; ++i) {
        Step(1);
        least = std::min(least, Travelled(RunnerObject()));
        most = std::max(most, Travelled(RunnerObject()));
    }
    EXPECT_NEAR(least, fell, 0.01) << "pushed back along the track while dead";
    EXPECT_NEAR(most, fell, 0.01);

    const int score = GameStats::Instance().score();
    Game().SaveMe();
    StepSeconds(1.6f);
    ASSERT_TRUE(Game().InGame);
    StepSeconds(3.f);
    EXPECT_GT(Travelled(RunnerObject()), fell + 300.0);
    EXPECT_GT(GameStats::Instance().score(), score + 300 / 8 - 2) << "the score froze after the revive";
}

namespace {
struct QuietRun : testsupport::RunFixture {
    // Feet height at the top of the next jump, taken from where the runner stands.
    float JumpApex() {
        Runner().MoveUp = true;
        Step(1);
        float apex = RunnerObject().Position().y;
        for (int i = 0; i < 120 && !Runner().IsGrounded; ++i) {
            Step(1);
            apex = std::max(apex, RunnerObject().Position().y);
        }
        return apex;
    }
};
}  // namespace

// The rolled capsule still stands on the floor, so a roll neither lifts the
// runner nor lets a jump from it clear more than a jump from a run.
TEST_F(QuietRun, ARollingRunnerStandsOnTheFloorAndJumpsNoHigher) {
    StartRun();
    StepSeconds(0.5f);
    const float fromRun = JumpApex();
    StepSeconds(0.3f);
    Runner().MoveDown = true;
    StepSeconds(0.5f);
    ASSERT_TRUE(Runner().IsRolling());
    EXPECT_NEAR(RunnerObject().Position().y, 0.f, 0.01f) << "the rolled runner hovers";
    EXPECT_TRUE(Runner().IsGrounded);
    EXPECT_NEAR(JumpApex(), fromRun, 0.05f);
    EXPECT_LT(fromRun, 19.9f) << "a plain jump clears a 20-tall wall";
}

// A wall straight ahead, met at every point of a meter: whatever the frame
// of the crash, the score has counted every meter run up to it.
TEST_F(QuietRun, TheScoreCountsTheMetersOfTheCrashFrame) {
    for (int ahead = 40; ahead < 56; ++ahead) {
        SCOPED_TRACE(ahead);
        world.LoadSceneNow("Game");
        world.Frame(dt);
        StartRun();
        StepSeconds(0.5f);
        auto& wall = world.CreateObject("Wall");
        wall.SetLayer(engine::Layers::Obstacle);
        wall.SetTag(engine::Tags::Trap);
        wall.SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 5.f, static_cast<float>(ahead) * 0.5f));
        wall.AddComponent<engine::BoxCollider>().size = {14.f, 10.f, 2.f};
        for (int i = 0; i < 120 && !Runner().isDead; ++i) Step(1);
        ASSERT_TRUE(Runner().isDead);
        StepSeconds(0.5f);
        const long meters = std::lround(Travelled(RunnerObject()) / Game().distancePerMeter);
        EXPECT_EQ(GameStats::Instance().score(), meters);
    }
}

// The sky coins of a flight climb slowly in pitch over the whole flight
// instead of running up the in-air stairway and sticking on its top note.
TEST_F(QuietRun, CoinsOfAFlightKeepClimbingInPitch) {
    StartRun();
    auto& notes = *Runner().characterPickupParticles;
    CarryItems::Get->CarryJetPack();
    std::vector<float> pitches;
    int played = notes.CoinsPlayed();
    for (int i = 0; i < 60 * 10 && Runner()._haveJet; ++i) {
        Step(1);
        if (notes.CoinsPlayed() != played) pitches.push_back(notes.pitchRatio);
        played = notes.CoinsPlayed();
    }
    ASSERT_GT(pitches.size(), 24u) << "the flight laid too few coins in the runner's lane";
    for (std::size_t i = 1; i < pitches.size(); ++i) EXPECT_GE(pitches[i], pitches[i - 1]) << i;
    EXPECT_GT(pitches.back(), pitches[17] * 1.05f) << "stuck on one note";
    EXPECT_LT(pitches[1], 1.1f) << "a flight's climb starts low and slow";
}

namespace {
struct ArcsRun : testsupport::RunFixture {
    ArcsRun() { segments = "tests/support/segments/arcs"; }
    // Every arc on the track with its coins, nearest first.
    std::vector<CoinJumpCurve*> Arcs() {
        std::vector<CoinJumpCurve*> arcs;
        if (auto* gen = engine::SegmentGenerator::Current.Get()) gen->Owner().GetComponentsInChildren(arcs);
        std::sort(arcs.begin(), arcs.end(), [](auto* a, auto* b) { return a->Owner().Position().z < b->Owner().Position().z; });
        return arcs;
    }
};
}  // namespace

// Arcs laid out while the menu is up follow the jump of the run that is
// about to start (not the menu's walking pace), and arcs further down a run
// the faster jump the runner will make when it gets there.
TEST_F(ArcsRun, ArcsFollowTheJumpOfTheRunWhereTheRunnerWillMeetThem) {
    Step(10);
    const float start = Game().speed.min;
    const float fullArc = (0.95f - 0.1f) * Runner().JumpLength(start, Runner().JumpHeightNormal);
    const auto atMenu = Arcs();
    ASSERT_GE(atMenu.size(), 2u);
    for (CoinJumpCurve* arc : atMenu) {
        SCOPED_TRACE(arc->Owner().Position().z);
        ASSERT_GE(arc->Owner().ChildCount(), 5u) << "an arc of the walking pace";
        const float span = arc->Owner().Child(arc->Owner().ChildCount() - 1)->Position().z -
                           arc->Owner().Child(0)->Position().z;
        EXPECT_GT(span, fullArc - 15.f);
    }
    // An arc built a minute into the run is met at the speed of that moment.
    StartRun();
    StepSeconds(60.f);
    const auto later = Arcs();
    ASSERT_FALSE(later.empty());
    CoinJumpCurve* far = later.back();
    const float first = far->Owner().Child(0)->Position().z;
    const float last = far->Owner().Child(far->Owner().ChildCount() - 1)->Position().z;
    for (int i = 0; i < 60 * 20 && RunnerObject().Position().z < far->Owner().Position().z; ++i) Step(1);
    const float met = GameController::GameSpeed;
    const float arcAtMet = (0.95f - 0.1f) * Runner().JumpLength(met, Runner().JumpHeightNormal);
    EXPECT_NEAR(last - first, arcAtMet, 16.f) << "built for " << met;
}

// A runner held fast never stands alive for good: perched on a low barrier
// with a wall right behind it (the low contact once ended the pass before
// the wall was seen), or against a step too low for any contact rule and
// too high to step onto (the stall guard's case).
TEST_F(QuietRun, ARunnerHeldFastCrashesInsteadOfStanding) {
    struct Case {
        const char* what;
        float perchHeight;       // the barrier the runner stands on; 0: on the floor
        engine::Vec3 blockSize;  // what stands ahead
        float blockGap;          // world units from the capsule's front to it
    };
    const Case cases[] = {
        {"on a low barrier, a train behind it", 6.f, {14.f, 20.f, 60.f}, 0.3f},
        {"against a step too low to count, too high to climb", 0.f, {14.f, 3.5f, 4.f}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.LoadSceneNow("Game");
        world.Frame(dt);
        StartRun();
        StepSeconds(0.5f);
        const engine::Vec3 feet = RunnerObject().Position();
        auto place = [&](const char* name, engine::Vec3 centre, engine::Vec3 size, int layer) {
            auto& o = world.CreateObject(name);
            o.SetLayer(layer);
            o.SetTag(layer == engine::Layers::Train ? engine::Tags::Untagged : engine::Tags::Trap);
            o.SetPosition(centre);
            o.AddComponent<engine::BoxCollider>().size = size;
        };
        const float front = feet.z + 10.f + Runner().controller()->radius + c.blockGap;
        if (c.perchHeight > 0.f) {
            place("Low Barrier", {0.f, c.perchHeight * 0.5f, feet.z + 10.f}, {12.f, c.perchHeight, 1.5f},
                  engine::Layers::Obstacle);
        }
        place("Ahead", {0.f, c.blockSize.y * 0.5f, front + c.blockSize.z * 0.5f}, c.blockSize,
              c.blockSize.y > 10.f ? engine::Layers::Train : engine::Layers::Obstacle);
        // Set down where the jumps left it.
        Runner().controller()->SetEnabled(false);
        RunnerObject().SetPosition({0.f, c.perchHeight, feet.z + 10.f});
        Runner().controller()->SetEnabled(true);
        Runner().ResetStallWatch();
        engine::PhysicsWorld::Of(world).SyncTransforms();
        for (int i = 0; i < 60 * 3 && !Runner().isDead; ++i) Step(1);
        EXPECT_TRUE(Runner().isDead) << "standing alive at " << RunnerObject().Position().z - feet.z;
        EXPECT_TRUE(Game().GameEnd);
    }
}

// On the hoverboard the board takes a stall as it takes a crash: what held
// the runner is cleared and the run goes on, instead of the runner standing
// against it for the rest of the board's time.
TEST_F(QuietRun, OnTheHoverboardAStallClearsTheBlockerAndTheRunGoesOn) {
    StartRun();
    StepSeconds(0.5f);
    CarryItems::Get->CarryHoverBoard();
    Step(1);
    const engine::Vec3 feet = RunnerObject().Position();
    auto& step = world.CreateObject("Step");
    step.SetLayer(engine::Layers::Obstacle);
    step.SetTag(engine::Tags::Trap);
    step.SetPosition({0.f, 1.75f, feet.z + 30.f});
    step.AddComponent<engine::BoxCollider>().size = {14.f, 3.5f, 4.f};
    const engine::Ref<engine::SceneObject> blocker(&step);
    engine::PhysicsWorld::Of(world).SyncTransforms();
    StepSeconds(2.f);
    EXPECT_FALSE(Runner().isDead);
    EXPECT_FALSE(blocker) << "the step that held the runner";
    EXPECT_GT(RunnerObject().Position().z, feet.z + 100.f) << "still held where the step stood";
}
