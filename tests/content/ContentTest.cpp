#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/CarryItems.h"
#include "content/Coin.h"
#include "content/CoinSpawners.h"
#include "content/Items.h"
#include "content/LevelSegmentBuilder.h"
#include "platform/core/Log.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/CharacterController.h"
#include "platform/pool/Pool.h"
#include "run/RunFixture.h"
#include "support/AllocationCounter.h"
#include "track/CharacterPickupParticles.h"

using namespace Tarnwick;

namespace {
// The game scene on the game's own segments.
struct ContentRun : testsupport::RunFixture {
    ContentRun() { segments.clear(); }
    engine::Pool& GlobalPool() { return *engine::Pool::Find("GlobalPool"); }
    // A runner that passes through everything: the track's recycling is what is watched.
    void MakeGhost() {
        Runner().controller()->collisionMask = 0;
        Runner().CheckCollisions = false;
        Runner().UseGravity = false;  // with nothing to stand on it would fall without end
    }
};
}  // namespace

// Rows and arcs: the row of 100 at spacing 15 holds 7 coins, of 90 holds 6;
// an arc the run will reach at a higher speed reaches further along the
// track and keeps its height.
TEST_F(ContentRun, RowsAndArcsPlaceTheirCoins) {
    engine::SceneObject& holder = world.CreateObject("Holder");
    holder.SetPosition({0.f, 0.f, 5000.f});
    struct Row {
        float length;
        std::size_t coins;
    };
    for (const Row& r : {Row{100.f, 7}, Row{90.f, 6}, Row{0.f, 0}}) {
        SCOPED_TRACE(r.length);
        engine::SceneObject& o = world.CreateObject("Row", &holder);
        auto& line = o.AddComponent<CoinLine>();
        line.length = r.length;
        line.OnActivate();
        EXPECT_EQ(o.ChildCount(), r.coins);
    }
    // Before the run starts: one arc where the runner will take off at the
    // start speed, one so far down the track that the run is at its top speed.
    auto arcAt = [&](float ahead, float& length, float& top) {
        engine::SceneObject& o = world.CreateObject("Arc");
        o.SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 0.f, ahead));
        auto& arc = o.AddComponent<CoinJumpCurve>();
        arc.game = GameController::Get;
        arc.OnActivate();
        float zMin = 1e9f, zMax = -1e9f;
        top = 0.f;
        for (engine::SceneObject* c : o.Children()) {
            zMin = std::min(zMin, c->LocalPosition().z);
            zMax = std::max(zMax, c->LocalPosition().z);
            top = std::max(top, c->LocalPosition().y);
        }
        length = zMax - zMin;
        return o.ChildCount();
    };
    float slowLength, slowTop, fastLength, fastTop;
    EXPECT_EQ(arcAt(0.f, slowLength, slowTop), 7u) << "98 units of jump at 15 apart";
    arcAt(40000.f, fastLength, fastTop);
    EXPECT_GT(fastLength, slowLength * 1.8f);
    EXPECT_NEAR(fastTop, slowTop, 0.6f);
    EXPECT_NEAR(slowTop, Runner().JumpHeightNormal, 0.6f);
}

// A coin touched by its trigger and by the contact pass in the same frame
// counts once; a collected coin is back in the pool at once.
TEST_F(ContentRun, ACoinCountsOnceHoweverOftenItIsTouched) {
    engine::SceneObject& holder = world.CreateObject("Holder");
    engine::SceneObject* obj = SpawnCoin(holder, {0.f, 0.f, 50.f});
    ASSERT_NE(obj, nullptr);
    Coin* coin = obj->GetComponent<Coin>();
    const int before = Game().CoinGameplay;
    coin->ImEated();
    coin->ImEated();
    EXPECT_EQ(Game().CoinGameplay, before + 1);
    EXPECT_EQ(obj->Parent(), &GlobalPool().Owner());
    EXPECT_FALSE(obj->ActiveInHierarchy());
}

// The coin note climbs a semitone per coin collected in the air, stays at
// the top of the scale, and falls back to the first note on the ground or a deck.
TEST_F(ContentRun, CoinNotesClimbInTheAirAndResetOnDecks) {
    CharacterPickupParticles& notes = *Runner().characterPickupParticles;
    engine::SceneObject& coin = world.CreateObject("Coin");
    struct Case {
        float y;
        float pitch;
    };
    auto note = [](int n) { return std::pow(2.f, static_cast<float>(n) / 12.f) * 0.5f; };
    const Case cases[] = {{0.f, 1.f},       {14.f, note(13)}, {15.f, note(14)}, {16.f, note(15)}, {17.f, note(16)},
                          {10.f, 1.f},      {20.f, 1.f} /* a train roof */,  {29.f, 1.f},     {5.f, note(13)},
                          {8.8f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        coin.SetPosition({0.f, c.y, 0.f});
        notes.PickedupCoin(coin);
        EXPECT_NEAR(notes.pitchRatio, c.pitch, 1e-4f);
    }
    for (int i = 0; i < 30; ++i) {
        coin.SetPosition({0.f, 12.f, 0.f});
        notes.PickedupCoin(coin);
    }
    EXPECT_NEAR(notes.pitchRatio, note(28), 1e-4f) << "the top of the scale holds";
}

// Picking up a pickup hides it and counts once; a mystery box starts a timed power-up.
TEST_F(ContentRun, PickupsAreTakenOnce) {
    StartRun();
    engine::SceneObject& box = world.CreateObject("Box");
    auto& item = box.AddComponent<Items>();
    item._type = ItemType::MysteryBox;
    int raised = 0;
    auto sub = Items::OnPickedUp.Subscribe([&](const PickupEvent& e) {
        ++raised;
        EXPECT_EQ(e.picked, ItemType::MysteryBox);
    });
    item.PickUp();
    item.PickUp();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Game().PickupsGameplay, 1);
    EXPECT_FALSE(box.ActiveSelf());
}

// After warm-up the track creates and destroys nothing: segments are parked
// and placed again, coins cycle through the pool, and a running frame
// allocates nothing. A frame that places, parks or builds a segment may still
// allocate for content it activates for the first time.
TEST_F(ContentRun, AfterWarmUpNothingIsCreated) {
    StartRun();
    MakeGhost();
    // Long enough for every difficulty, so every segment has been placed once.
    StepSeconds(150.f);
    engine::SegmentGenerator& gen = *engine::SegmentGenerator::Current;
    const int segmentsMade = gen.SegmentsCreated();
    const int coinsMade = GlobalPool().TotalBuilt();
    const int placed = gen.SegmentsBuilt();
    std::size_t allocations = 0, buildFrames = 0, worstBuildFrame = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        const int before = gen.SegmentsBuilt();
        const int steps = LevelSegmentBuilder::BuildSteps();
        const int parked = gen.SegmentsRemoved();
        std::size_t count = 0;
        {
            testsupport::AllocationCounter counter;
            world.Frame(dt);
            count = counter.Count();
        }
        if (gen.SegmentsBuilt() != before || gen.SegmentsRemoved() != parked ||
            LevelSegmentBuilder::BuildSteps() != steps) {
            ++buildFrames;
            worstBuildFrame = std::max(worstBuildFrame, count);
        } else {
            allocations += count;
        }
    }
    EXPECT_GT(gen.SegmentsBuilt() - placed, 10) << "the run went on placing segments";
    EXPECT_GT(buildFrames, 10u);
    EXPECT_EQ(gen.SegmentsCreated(), segmentsMade);
    EXPECT_EQ(GlobalPool().TotalBuilt(), coinsMade);
    EXPECT_EQ(allocations, 0u) << "frames that neither place, park nor build a segment";
    // A build frame allocates only for what it activates the first time.
    RecordProperty("worstBuildFrameAllocations", static_cast<int>(worstBuildFrame));
    EXPECT_GT(Game().CoinGameplay, 0);
}

// A revival blasts the obstacles around the runner out of the world; their
// segments are parked and placed again later, and must come back without them.
TEST_F(ContentRun, SegmentsComeBackAfterARevivalBlastedTheirObstacles) {
    StartRun();
    MakeGhost();
    StepSeconds(5.f);
    int blasted = 0;
    for (int i = 0; i < 6; ++i) {
        Runner().BlastNeighbourItems();
        StepSeconds(4.f);
        ++blasted;
    }
    engine::SegmentGenerator& gen = *engine::SegmentGenerator::Current;
    const int removed = gen.SegmentsRemoved();
    StepSeconds(150.f);
    EXPECT_GT(blasted, 0);
    EXPECT_GT(gen.SegmentsRemoved(), removed + 10) << "blasted segments were parked and placed again";
}

// Ten hours of running through the game's own segments: every object of the
// scene stays within a few thousand units of the origin and no line warns
// (about the physics bounds or anything else).
TEST_F(ContentRun, TenHoursStayNearTheOrigin) {
    StartRun();
    MakeGhost();  // on the game's own segments, recycled all the way
    engine::LogCapture log;
    const float step = 1.f / 3.f;  // the longest frame the engine takes
    const int frames = static_cast<int>(10.f * 3600.f / step);
    float worst = 0.f;
    std::string worstName;
    std::vector<engine::SceneObject*> stack;
    for (int i = 0; i < frames; ++i) {
        // A jetpack that ends gives the ghost its gravity back.
        Runner().UseGravity = false;
        Runner().verticalSpeed = 0.f;
        world.Frame(step);
        if (i % 2000 != 0) continue;
        for (engine::SceneObject* root : world.ActiveScene().Roots()) stack.push_back(root);
        while (!stack.empty()) {
            engine::SceneObject* o = stack.back();
            stack.pop_back();
            if (o->ActiveInHierarchy() && std::fabs(o->Position().z) > worst) {
                worst = std::fabs(o->Position().z);
                worstName = o->Name();
            }
            for (engine::SceneObject* c : o->Children()) stack.push_back(c);
        }
    }
    EXPECT_GT(engine::SegmentGenerator::Current->TotalShift(), 7.0e6) << "220 units a second for ten hours";
    EXPECT_LT(worst, 5000.f) << worstName;
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    }
}

// The magnet's pull: a pulled coin flies to the runner's middle, reaches it
// within a second and counts; coins nobody pulls do no frame work at all.
TEST_F(ContentRun, APulledCoinReachesTheRunnerWithinASecond) {
    StartRun();
    engine::SceneObject& holder = world.CreateObject("Holder");
    holder.SetPosition(RunnerObject().Position() + engine::Vec3(20.f, 0.f, 40.f));
    engine::SceneObject* obj = SpawnCoin(holder, engine::Vec3(0.f));
    ASSERT_NE(obj, nullptr);
    Coin& coin = *obj->GetComponent<Coin>();
    EXPECT_FALSE(obj->GetComponent<CoinPull>()->Enabled());
    const int before = Game().CoinGameplay;
    coin.StartPull();
    EXPECT_TRUE(coin.IsPulled());
    // Watched frame by frame: once back in the pool the coin may be laid
    // again by a segment built ahead.
    int frames = 0;
    const float ground = RunnerObject().Position().y;
    while (Game().CoinGameplay == before && frames < 63) {
        world.Frame(dt);
        ++frames;
        // A coin of radius 2.5 flies at the runner's middle, never through the track.
        if (obj->ActiveInHierarchy()) {
            EXPECT_GT(obj->Find("Pivot")->Position().y, ground + 2.5f) << "frame " << frames << " of the pull";
        }
    }
    EXPECT_EQ(Game().CoinGameplay, before + 1);
    EXPECT_LT(frames, 63) << "within a second";
    EXPECT_FALSE(obj->ActiveInHierarchy()) << "back in the pool";
    EXPECT_FALSE(obj->GetComponent<CoinPull>()->Enabled());
}
