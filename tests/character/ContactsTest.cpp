/*
 * Places colliders around the runner in the game scene and checks what its contact pass makes of
 * them: nothing, a stumble or a crash, and then what follows, such as revival. Place turns a Block
 * into a collider and ContactPassHere runs one pass on the spot, so the geometry stays exact;
 * other tests step the live game up to the obstacle. A stumble starts a short collision pause and
 * a longer stun window, so a test lets the pause run out before it expects the next contact to
 * count. Tables whose cases may end in a crash load the scene afresh for each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/CameraShake.h"
#include "character/CarryItems.h"
#include "platform/audio/MusicManager.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RampCollider.h"
#include "platform/pool/Pool.h"
#include "platform/services/Analytics.h"
#include "run/GameUIManager.h"
#include "character/TestCoin.h"
#include "run/RunFixture.h"

using namespace Tarnwick;
using engine::Vec3;

namespace {

// A placed collider, given by its world box relative to the runner's feet.
struct Block {
    // x is sideways, y up from the feet and z ahead, so a negative z lies behind the runner.
    Vec3 min, max;
    int layer = engine::Layers::Obstacle;
    std::string_view tag = engine::Tags::Trap;
};

struct ContactsTest : testsupport::RunFixture {
    testsupport::TestCoin& PlaceCoin(engine::Vec3 offsetFromFeet) {
        auto& box = Place({offsetFromFeet - engine::Vec3(1.5f), offsetFromFeet + engine::Vec3(1.5f),
                           engine::Layers::Coin, engine::Tags::Untagged},
                          "Coin");
        // As a trigger the coin is something to touch, not a solid box in the way.
        box.isTrigger = true;
        return box.Owner().AddComponent<testsupport::TestCoin>();
    }
    engine::BoxCollider& Place(const Block& b, const char* name = "Placed") {
        // Read at the time of the call, so blocks placed after a step lie relative to where the
        // runner has got to by then.
        const Vec3 feet = RunnerObject().Position();
        auto& obj = world.CreateObject(name);
        obj.SetLayer(b.layer);
        obj.SetTag(b.tag);
        // The object sits at the box's centre. kAheadMiddle, from (-7, 0, 2) to (7, 6, 12),
        // becomes a box of size (14, 6, 10) centred at (0, 3, 7) from the feet.
        obj.SetPosition(feet + (b.min + b.max) * 0.5f);
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.size = b.max - b.min;
        // Carries the new position over to the physics at once; a contact pass may follow without
        // a frame in between.
        engine::PhysicsWorld::Of(world).SyncTransforms();
        return box;
    }
    // The contact pass right where the runner stands, without moving it.
    void ContactPassHere() {
        engine::PhysicsWorld::Of(world).SyncTransforms();
        // Calls the runner's own pass directly, so no movement, gravity or timer runs between
        // placing a block and seeing its effect.
        Runner().HandleContacts();
    }
    // Both have to hold: the runner is marked dead and the game has ended.
    bool Crashed() { return Runner().isDead && Game().GameEnd; }
    // A fresh scene for the next case of a table.
    void Reload() {
        // References to objects of the old scene must not be used after this, and StartRun is
        // needed again. The frame that follows lets the new scene begin before a test touches it.
        world.LoadSceneNow("Game");
        world.Frame(dt);
    }
    // A Ref tests false once its object has been destroyed, which a plain reference could not
    // tell; the blast tests rely on that.
    static engine::Ref<engine::SceneObject> RefTo(engine::Collider& c) { return engine::Ref<engine::SceneObject>(&c.Owner()); }
};

// Boxes around a runner standing in the middle lane (its capsule is 5 wide
// and 9 tall). The classes the contact pass sees, per axis.
constexpr float kFar = 12.f;
// Begins at z 2, inside the capsule's radius of 2.5, so it touches the runner without a step.
const Block kAheadMiddle{{-7.f, 0.f, 2.0f}, {7.f, 6.f, kFar}};
const Block kAheadUpper{{-7.f, 6.5f, 2.0f}, {7.f, 12.f, kFar}};
const Block kAheadLow{{-7.f, 0.f, 2.0f}, {7.f, 2.4f, kFar}};
// Reaches as far behind as ahead, which makes the contact level with the runner, neither in front
// nor behind.
const Block kLevelLow{{-7.f, 0.f, -kFar}, {7.f, 2.4f, kFar}};
// The box lies on the positive x side, towards the lane at x 20, and this side is the class
// HitX::Left. It begins at x 1, so it overlaps the capsule's edge but not its middle.
const Block kLevelAtLeftEdge{{1.0f, 0.f, -kFar}, {15.f, 20.f, kFar}};
const Block kLevelLowAtLeftEdge{{1.0f, 0.f, -kFar}, {15.f, 2.4f, kFar}};
// Ends at z -1, behind the runner's middle but still within the capsule's radius, as when the
// runner has almost passed it.
const Block kBehindAtLeftEdge{{1.0f, 0.f, -kFar}, {15.f, 20.f, -1.0f}};
const Block kBehindMiddle{{-7.f, 0.f, -kFar}, {7.f, 20.f, -1.0f}};
// The negative x side, class HitX::Right. Together with z from 2 on this touches a front corner.
const Block kAheadAtRightEdge{{-15.f, 0.f, 2.0f}, {-1.0f, 20.f, kFar}};

}  // namespace

TEST_F(ContactsTest, ClassifiersPlaceEachContactOnTheRunnersBox) {
    StartRun();
    ContactPassHere();  // builds the contact box around the capsule
    struct Case {
        const char* name;
        Block block;
        HitX x;
        HitY y;
        HitZ z;
    };
    // The rows for the upright classes differ in the height of the box: a top at 2.4 is Low, at
    // 4.63 Down and at 6 Mid, while a box that begins at 6.5 is UP.
    const Case cases[] = {
        {"ahead, middle part", kAheadMiddle, HitX::Mid, HitY::Mid, HitZ::Forward},
        {"ahead, upper part", kAheadUpper, HitX::Mid, HitY::UP, HitZ::Forward},
        {"ahead, lower part", {{-7.f, 0.f, 2.f}, {7.f, 4.63f, kFar}}, HitX::Mid, HitY::Down, HitZ::Forward},
        {"ahead, low", kAheadLow, HitX::Mid, HitY::Low, HitZ::Forward},
        {"level, at its left edge", kLevelAtLeftEdge, HitX::Left, HitY::Mid, HitZ::Mid},
        {"behind, at its left edge", kBehindAtLeftEdge, HitX::Left, HitY::Mid, HitZ::Backward},
        {"ahead, at its right edge", kAheadAtRightEdge, HitX::Right, HitY::Mid, HitZ::Forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& box = Place(c.block);
        EXPECT_EQ(Runner().GetHitX(box), c.x);
        EXPECT_EQ(Runner().GetHitY(box), c.y);
        EXPECT_EQ(Runner().GetHitZ(box), c.z);
        // Switched off so that the boxes do not pile up around the runner from case to case.
        box.SetEnabled(false);
    }
}

// Every row of the contact rules, one placed obstacle each.
struct ContactCase {
    const char* name;
    Block block;
    bool rolling;
    enum Outcome { Nothing, Stumble, Crash } outcome;
    // True if the runner has to be sent back to the lane it came from, its LastSide.
    bool laneUndone;
};

// Test output then shows the case's name; without this function gtest would print the raw bytes of
// the struct.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class ContactTable : public ContactsTest, public testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTable, OutcomeOfOneContact) {
    const ContactCase& c = GetParam();
    StartRun();
    Step(5);
    // The runner has just come over from the left lane.
    Runner().LastSide = SIDE::Left;
    // Set directly, without a roll command, so the capsule keeps its full height and the row tests
    // the rule for rolling alone.
    Runner().InRoll = c.rolling;
    Place(c.block);
    // Starts after the set-up, so the lines counted below come from this one contact pass.
    engine::LogCapture log;
    ContactPassHere();
    const bool crashed = Crashed();
    const bool stumbled = Runner().StumbleCount() == 1;
    EXPECT_EQ(crashed, c.outcome == ContactCase::Crash);
    EXPECT_EQ(stumbled, c.outcome == ContactCase::Stumble);
    if (c.outcome == ContactCase::Stumble) {
        // A stumble puts the stun clock at 0.5, from where it climbs until the stun is over.
        EXPECT_FLOAT_EQ(Runner().stumbleTime, 0.5f);
        EXPECT_FALSE(Runner().CheckCollisions) << "the collision pause starts";
        EXPECT_EQ(Runner().hitX, HitX::None) << "a stumble forgets the classes";
    }
    // LastSide was set to Left above, so a lane that is undone shows as Left and one left alone as
    // Mid.
    EXPECT_EQ(Runner().m_Side, c.laneUndone ? SIDE::Left : SIDE::Mid);
    // The line has to appear once for a crash and not at all for the other outcomes.
    EXPECT_EQ(log.Count("Player Dies Here"), crashed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContactTable,
    testing::Values(
        ContactCase{"head-on middle crashes", kAheadMiddle, false, ContactCase::Crash, false},
        ContactCase{"head-on upper part crashes", kAheadUpper, false, ContactCase::Crash, false},
        ContactCase{"head-on middle of a ramp runs up it",
                    {kAheadMiddle.min, kAheadMiddle.max, engine::Layers::Obstacle, engine::Tags::Ramp},
                    false, ContactCase::Nothing, false},
        ContactCase{"head-on upper part of a ramp crashes",
                    {kAheadUpper.min, kAheadUpper.max, engine::Layers::Obstacle, engine::Tags::Ramp},
                    false, ContactCase::Crash, false},
        ContactCase{"low and ahead: nothing", kAheadLow, false, ContactCase::Nothing, false},
        ContactCase{"low, centred and level: nothing", kLevelLow, false, ContactCase::Nothing, false},
        ContactCase{"level at an edge: back to the lane and stumble", kLevelAtLeftEdge, false,
                    ContactCase::Stumble, true},
        ContactCase{"low, level at an edge, running: nothing", kLevelLowAtLeftEdge, false, ContactCase::Nothing,
                    false},
        ContactCase{"low, level at an edge, rolling: stumble", kLevelLowAtLeftEdge, true, ContactCase::Stumble,
                    true},
        ContactCase{"low, level at an edge of a ramp: stumble",
                    {kLevelLowAtLeftEdge.min, kLevelLowAtLeftEdge.max, engine::Layers::Obstacle,
                     engine::Tags::Ramp},
                    false, ContactCase::Stumble, true},
        ContactCase{"behind at an edge: stumble", kBehindAtLeftEdge, false, ContactCase::Stumble, false},
        ContactCase{"behind, centred: nothing", kBehindMiddle, false, ContactCase::Nothing, false},
        ContactCase{"ahead at a corner: stumble", kAheadAtRightEdge, false, ContactCase::Stumble, false},
        ContactCase{"a bush head-on: stumble, no crash",
                    {kAheadMiddle.min, kAheadMiddle.max, engine::Layers::Obstacle, engine::Tags::Bush}, false,
                    ContactCase::Stumble, false},
        ContactCase{"a train head-on crashes",
                    {kAheadMiddle.min, {7.f, 20.f, kFar}, engine::Layers::Train, engine::Tags::Untagged}, false,
                    ContactCase::Crash, false},
        ContactCase{"off the contact layers: nothing",
                    {kAheadMiddle.min, kAheadMiddle.max, engine::Layers::Ground, engine::Tags::Ground}, false,
                    ContactCase::Nothing, false}),
    [](const testing::TestParamInfo<ContactCase>& info) {
        // A gtest name may hold only letters, digits and underscores: "low, centred and level:
        // nothing" becomes "low__centred_and_level__nothing". Names that differ in punctuation
        // alone would collide.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(ContactsTest, ABushIsPassedThroughAndEndsThePass) {
    StartRun();
    Step(5);
    // The bush is short and meets the runner first; the wall behind it would crash.
    auto& bush = Place({{-7.f, 0.f, 2.0f}, {7.f, 6.f, 4.f}, engine::Layers::Obstacle, engine::Tags::Bush});
    // Touches the runner as well, since it begins at z 2.5, the edge of the capsule.
    Place({{-7.f, 0.f, 2.5f}, {7.f, 6.f, 400.f}});
    ContactPassHere();
    EXPECT_TRUE(bush.isTrigger);
    // Once the bush is off it cannot make the runner stumble again in the next frame.
    EXPECT_FALSE(bush.Enabled());
    EXPECT_EQ(Runner().StumbleCount(), 1);
    EXPECT_FALSE(Runner().isDead) << "no other contact is evaluated in the bush's frame";
}

TEST_F(ContactsTest, StunWindowDecidesWhetherASecondStumbleCrashes) {
    struct Case {
        const char* name;
        float secondsBetween;  // < 0: both in one contact pass
        bool crashes;
    };
    // The stun clock starts at 0.5 and climbs 0.1 a second: it reads 1.24 after 7.4 s and 1.26
    // after 7.6 s. The window therefore closes at about 1.25.
    const Case cases[] = {
        {"two stumbles in one frame", -1.f, true},
        {"a stumble 7.4 s after another", 7.4f, true},
        {"a stumble 7.6 s after another", 7.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A crash ends the run, so without a fresh scene the next case would start with a dead
        // runner and old counts.
        Reload();
        StartRun();
        Step(5);
        if (c.secondsBetween < 0.f) {
            Place(kLevelAtLeftEdge);
            // A second box on the other side gives two separate stumbles in one pass, so the pause
            // begun by the first must not hide the second.
            Place(kAheadAtRightEdge);
            ContactPassHere();
        } else {
            auto& first = Place(kLevelAtLeftEdge);
            ContactPassHere();
            // Otherwise the same box could be hit again once the pause is over and add stumbles of
            // its own.
            first.SetEnabled(false);
            StepSeconds(c.secondsBetween);
            Place(kBehindAtLeftEdge);
            ContactPassHere();
        }
        // The second stumble is counted even where it turns into a crash.
        EXPECT_EQ(Runner().StumbleCount(), 2);
        EXPECT_EQ(Crashed(), c.crashes);
        EXPECT_EQ(Runner().CrashCount(), c.crashes ? 1 : 0);
    }
}

TEST_F(ContactsTest, NoContactsForFourTenthsOfASecondAfterAStumble) {
    StartRun();
    Step(5);
    auto& graze = Place(kLevelAtLeftEdge);
    ContactPassHere();
    // The box that caused the stumble goes, so the wall is what is left to be hit.
    graze.SetEnabled(false);
    ASSERT_EQ(Runner().StumbleCount(), 1);
    Place(kAheadMiddle);
    // 21 frames, just inside the pause of 0.4 s; the four frames below end it.
    StepSeconds(0.35f);
    EXPECT_FALSE(Runner().isDead) << "in the pause even a head-on wall is not a crash";
    EXPECT_FALSE(Runner().CheckCollisions);
    Step(4);  // 0.417 s
    EXPECT_TRUE(Runner().CheckCollisions);
    // Placed again at the runner's present feet, so the contact is certain wherever the frames in
    // between have brought it.
    Place(kAheadMiddle);
    ContactPassHere();
    EXPECT_TRUE(Runner().isDead);
}

TEST_F(ContactsTest, StunMarkerShowsExactlyWhileStunned) {
    StartRun();
    engine::SceneObject& marker = *Runner().StunnedParticle;
    EXPECT_FALSE(marker.ActiveSelf());
    auto& graze = Place(kLevelAtLeftEdge);
    ContactPassHere();
    // Removed so that the stun runs its normal length and is not started anew by the same box.
    graze.SetEnabled(false);
    Step(1);
    EXPECT_TRUE(marker.ActiveSelf());
    // Together with the 0.2 s below this brackets the end of the stun at about 7.5 s.
    StepSeconds(7.4f);
    EXPECT_TRUE(marker.ActiveSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(marker.ActiveSelf());
    EXPECT_FALSE(Runner().IsStunned());

    // Stunned again and then crashed: the dead runner shows no stars.
    auto& again = Place(kLevelAtLeftEdge);
    ContactPassHere();
    again.SetEnabled(false);
    Step(1);
    ASSERT_TRUE(marker.ActiveSelf());
    // Longer than the 0.4 s pause, or the next contact would be ignored, and far shorter than the
    // stun, so that contact crashes.
    StepSeconds(0.5f);
    Place(kBehindAtLeftEdge);
    ContactPassHere();
    ASSERT_TRUE(Crashed());
    // No step in between: the marker has to go within the contact pass itself.
    EXPECT_FALSE(marker.ActiveSelf());
}

TEST_F(ContactsTest, ACrashEndsTheRunReportsItAndOffersRevivalLater) {
    StartRun();
    StepSeconds(3.f);
    // Drops what the run has reported so far, so the single event expected below must come from
    // the crash.
    engine::Analytics::ClearRecorded();
    // Gives the crash a running power-up to end.
    CarryItems::Get->CarryMagnet();
    const int score = GameStats::Instance().score();
    ASSERT_GT(score, 0);
    // A wall across the runner's lane, in the live game.
    Place({{-7.f, 0.f, 30.f}, {7.f, 6.f, 34.f}});
    // Stops at the crash, so that the values below are read in its frame and not up to a second
    // later.
    for (int i = 0; i < 60 && !Runner().isDead; ++i) Step(1);
    ASSERT_TRUE(Crashed());
    EXPECT_FALSE(Game().InGame);
    EXPECT_EQ(engine::MusicManager::Get().Playing(), engine::MusicTrack::None);
    EXPECT_TRUE(CameraShake::Get->IsShaking());
    EXPECT_TRUE(CarryItems::Get->_Magnet.isEnd) << "every power-up is marked ended";

    const auto& events = engine::Analytics::Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Player Dead");
    std::string keys;
    for (const auto& [key, value] : events[0].parameters) keys += key + " ";
    // The keys are compared in order, with the space the loop puts after each one.
    EXPECT_EQ(keys, "PlayTime Score CollectedCoins LastSegment TotalCoins ");
    // The wall is only 30 ahead and is reached within the same second, so the time still reads 3
    // s.
    EXPECT_EQ(events[0].parameters[0].second, "00:00:03");
    EXPECT_EQ(events[0].parameters[1].second, std::to_string(GameStats::Instance().score()));

    // The runner stays where it crashed and the score stands still.
    const float z = RunnerObject().Position().z;
    const int scoreAtCrash = GameStats::Instance().score();
    // 1.4 s and then 0.15 s more bracket the offer at 1.5 s: not yet up at the first look, up at
    // the second.
    StepSeconds(1.4f);
    EXPECT_NEAR(RunnerObject().Position().z, z, 1e-3f);
    EXPECT_EQ(GameStats::Instance().score(), scoreAtCrash);
    EXPECT_NE(GameUIManager::Get->VisibleView(), GameUIManager::Get->saveMeView.Get());
    StepSeconds(0.15f);
    EXPECT_EQ(GameUIManager::Get->VisibleView(), GameUIManager::Get->saveMeView.Get())
        << "the revive offer 1.5 s after the crash";
}

TEST_F(ContactsTest, RevivalBlastsObstaclesAndResumesWithSpeedAndScoreKept) {
    StartRun();
    StepSeconds(4.f);
    auto wall = RefTo(Place({{-7.f, 0.f, 30.f}, {7.f, 6.f, 34.f}}));
    // In the next lane and 300 ahead, so it is not hit but has to fall to the blast. The crash
    // happens just before the wall at 30, so the blast must reach about 270 ahead and not the 570
    // or so to the box beyond.
    auto farTrain =
        RefTo(Place({{13.f, 0.f, 300.f}, {27.f, 20.f, 400.f}, engine::Layers::Train, engine::Tags::Untagged}));
    auto beyond = RefTo(Place({{-7.f, 0.f, 600.f}, {7.f, 6.f, 604.f}}));
    // On the obstacle layer like the wall, so it is the Ground tag that has to spare it.
    auto roof = RefTo(Place({{13.f, 19.f, 40.f}, {27.f, 20.f, 200.f}, engine::Layers::Obstacle, engine::Tags::Ground}));
    // An obstacle of pooled content: switched off, kept for its next use.
    auto& poolObj = world.CreateObject("Test Pool");
    auto& pool = poolObj.AddComponent<engine::Pool>();
    pool.AddTemplate("Barrier", [](engine::SceneObject* parent) -> engine::SceneObject& {
        auto& root = engine::World::Current().CreateObject("Pooled Piece", parent);
        // The collider sits on a child of the pooled piece, so the blast meets an object that is
        // not itself the root handed out by the pool.
        auto& barrier = engine::World::Current().CreateObject("Pooled Barrier", &root);
        barrier.SetLayer(engine::Layers::Obstacle);
        barrier.AddComponent<engine::BoxCollider>().size = {14.f, 6.f, 2.f};
        return root;
    });
    engine::SceneObject* piece = pool.Spawn("Barrier", nullptr, RunnerObject().Position() + Vec3(-20.f, 3.f, 120.f));
    ASSERT_NE(piece, nullptr);
    // Follows the child, since that is the object expected to be switched off.
    engine::Ref<engine::SceneObject> pooled(piece->Child(0));
    auto& coinBox = Place({{18.f, 2.f, 60.f}, {22.f, 6.f, 62.f}, engine::Layers::Coin, engine::Tags::Untagged});
    coinBox.isTrigger = true;
    auto coin = RefTo(coinBox);
    for (int i = 0; i < 60 && !Runner().isDead; ++i) Step(1);
    ASSERT_TRUE(Crashed());
    StepSeconds(2.f);  // the revive offer is up
    const int score = GameStats::Instance().score();
    // Score and start time are noted before the revival, which has to keep both.
    const float start = Game().StartTime();

    Game().SaveMe();
    EXPECT_FALSE(Runner().isDead);
    EXPECT_FALSE(Runner().IsStunned());
    EXPECT_EQ(GameUIManager::Get->VisibleView(), GameUIManager::Get->GameplayView.Get());
    // The destroyed objects are looked for one frame after the blast.
    Step(1);
    EXPECT_FALSE(wall) << "the obstacle that was hit";
    EXPECT_FALSE(farTrain);
    EXPECT_TRUE(beyond) << "outside the blast radius";
    EXPECT_TRUE(roof) << "ground is never blasted";
    EXPECT_TRUE(coin) << "coins are not on the blast layers";
    ASSERT_TRUE(pooled) << "pooled content is not destroyed";
    EXPECT_FALSE(pooled->ActiveSelf()) << "but taken off the track";

    // With the frame above this is 1.42 s, short of the 1.5 s in total; the 0.15 s below go past
    // it.
    StepSeconds(1.4f);
    EXPECT_FALSE(Game().InGame) << "1 s on the wall clock, then the run's own 0.5 s";
    StepSeconds(0.15f);
    ASSERT_TRUE(Game().InGame);
    EXPECT_FALSE(Game().GameEnd);
    EXPECT_FLOAT_EQ(Game().StartTime(), start) << "the speed curve goes on";
    // A run begun anew would be back near the lowest speed.
    EXPECT_GT(GameController::GameSpeed, Game().speed.min + 1.f);
    const float z = RunnerObject().Position().z;
    StepSeconds(1.f);
    EXPECT_GT(RunnerObject().Position().z, z + 100.f);
    EXPECT_GT(GameStats::Instance().score(), score) << "the score carries on from where it stood";
    // The upper limit shows that the time spent dead and waiting is not paid out as score.
    EXPECT_LT(GameStats::Instance().score(), score + 30);

    // Right after a revival a stumble only stuns.
    Place(kLevelAtLeftEdge);
    ContactPassHere();
    EXPECT_EQ(Runner().StumbleCount(), 1);
    EXPECT_FALSE(Runner().isDead);
}

TEST_F(ContactsTest, TheHoverboardTakesACrashAndTheRunGoesOn) {
    StartRun();
    Step(5);
    CarryItems::Get->CarryHoverBoard();
    ASSERT_TRUE(Runner()._haveboard);
    auto wall = RefTo(Place({{-7.f, 0.f, 20.f}, {7.f, 6.f, 24.f}}));
    // Noted now, because the wall will be gone when the position is compared.
    const float wallZ = wall->Position().z;
    engine::Analytics::ClearRecorded();
    engine::LogCapture log;
    for (int i = 0; i < 30; ++i) Step(1);
    EXPECT_FALSE(Runner().isDead);
    EXPECT_TRUE(Game().InGame);
    // The crash gets as far as the log, but the board takes it before the run ends or anything is
    // reported.
    EXPECT_EQ(log.Count("Player Dies Here"), 1) << "only the log line";
    EXPECT_EQ(engine::Analytics::Count("Player Dead"), 0);
    EXPECT_FALSE(wall) << "the board cleared the way";
    // Being past the wall shows that the runner kept going and did not merely survive in front of
    // it.
    EXPECT_GT(RunnerObject().Position().z, wallZ + 10.f);

    // Once the board's time is up a crash ends the run again.
    StepSeconds(12.f);
    EXPECT_FALSE(Runner()._haveboard);
    Place(kAheadMiddle);
    ContactPassHere();
    EXPECT_TRUE(Crashed());
}

TEST_F(ContactsTest, LiveRunAgainstPlacedObstacles) {
    struct Case {
        const char* name;
        Block block;
        // Chooses a RampCollider instead of the box that Place makes.
        bool ramp;
        int stumbles;
        bool crashes;
    };
    // The barrier covers x 13 to 27, around the lane at 20. The runner in the middle reaches to
    // 2.5, so it passes well clear.
    const Case cases[] = {
        {"a barrier in the next lane is passed", {{13.f, 0.f, 40.f}, {27.f, 6.f, 42.f}}, false, 0, false},
        {"a bush in the lane is run through",
         {{-7.f, 0.f, 40.f}, {7.f, 6.f, 44.f}, engine::Layers::Obstacle, engine::Tags::Bush}, false, 1, false},
        {"a ramp in the lane is run up",
         {{-7.f, 0.f, 40.f}, {7.f, 20.f, 100.f}, engine::Layers::Obstacle, engine::Tags::Ramp}, true, 0, false},
        {"a standing train in the lane crashes",
         {{-8.f, 0.f, 40.f}, {8.f, 20.f, 200.f}, engine::Layers::Train, engine::Tags::Untagged}, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        StartRun();
        Step(5);
        float topY = 0.f;
        if (c.ramp) {
            // Follows the same steps as Place, down to the sync, without which the new ramp could
            // be missed by the first step.
            const Vec3 feet = RunnerObject().Position();
            auto& obj = world.CreateObject("Ramp");
            obj.SetLayer(c.block.layer);
            obj.SetTag(c.block.tag);
            obj.SetPosition(feet + (c.block.min + c.block.max) * 0.5f);
            obj.AddComponent<engine::RampCollider>().size = c.block.max - c.block.min;
            engine::PhysicsWorld::Of(world).SyncTransforms();
        } else {
            Place(c.block);
        }
        for (int i = 0; i < 60; ++i) {
            Step(1);
            // The peak is kept because the runner may have left the ramp again by the last frame.
            topY = std::max(topY, RunnerObject().Position().y);
        }
        EXPECT_EQ(Runner().StumbleCount(), c.stumbles);
        EXPECT_EQ(Crashed(), c.crashes);
        if (c.ramp) {
            // The ramp is 20 high, so this asks for three quarters of the climb; a runner stopped
            // at its foot would stay near 0.
            EXPECT_GT(topY, 15.f) << "the runner went up the ramp";
        }
    }
}

TEST_F(ContactsTest, CoinsAreCollectedByThePassExceptInTheCollisionPause) {
    StartRun();
    Step(5);
    auto& coin = PlaceCoin({0.f, 4.f, 1.f});
    // Coin and obstacle touch the runner in the same pass, so each has to be handled without
    // hiding the other.
    auto& graze = Place(kLevelAtLeftEdge);
    ContactPassHere();
    EXPECT_EQ(coin.eaten, 1);
    EXPECT_EQ(Runner().StumbleCount(), 1) << "a coin does not end the pass";
    graze.SetEnabled(false);

    // No time has passed since the stumble, so this coin lies in the pause although it is within
    // reach.
    auto& inPause = PlaceCoin({0.f, 4.f, 1.f});
    ContactPassHere();
    EXPECT_EQ(inPause.eaten, 0) << "no contacts in the collision pause, coins included";
    // Taken away, or it could be collected after the pause and blur the check on the next coin.
    inPause.Owner().SetActive(false);
    StepSeconds(0.5f);
    auto& after = PlaceCoin({0.f, 4.f, 1.f});
    ContactPassHere();
    EXPECT_EQ(after.eaten, 1);
}

TEST_F(ContactsTest, CoinsLeftBehindTheCameraGoBackUncounted) {
    StartRun();
    StepSeconds(1.f);
    // The camera rides 44 behind the runner; the sweep starts 5 behind it.
    auto& behind = PlaceCoin({20.f, 4.f, -44.f - 6.5f});
    // This coin and the one behind lie in the lane at x 20, out of reach of a runner in the
    // middle, so neither can be eaten.
    auto& ahead = PlaceCoin({20.f, 4.f, 30.f});
    auto& beside = PlaceCoin({-20.f, 4.f, -10.f});
    // The coin behind spans 49 to 52 behind the runner, and 44 + 5 = 49 is where the sweep begins.
    // One frame is enough to catch it.
    Step(1);
    // Exactly one return, so that a coin swept up is not given back twice.
    EXPECT_EQ(behind.despawned, 1);
    EXPECT_EQ(behind.eaten, 0);
    EXPECT_EQ(ahead.despawned, 0);
    EXPECT_EQ(beside.despawned, 0) << "between the camera and the runner: still in view";
}
