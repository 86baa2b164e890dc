/*
 * Runs the timed power-ups in a loaded scene: how long they last, what they change on the runner,
 * what holds their timers, and how coins are laid and pulled. A test typically starts a run, calls
 * one of the carrier's Carry methods, steps the world, then reads item timers, runner flags, item
 * objects and badges. Part of that state is static, such as the carrier's _have flags and the coin
 * multiplier, so tests that need a fresh start reload the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character/CarryItems.h"
#include "character/JetpackCoins.h"
#include "character/MagnetCollector.h"
#include "character/TestCoin.h"
#include "content/Coin.h"
#include "character/ItemUI.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/Pool.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {

struct PowerUpsTest : testsupport::RunFixture {
    CarryItems& Carrier() { return *CarryItems::Get; }
    void Reload() {
        world.LoadSceneNow("Game");
        world.Frame(dt);
    }
    // Counts active badges rather than children, because a badge whose time is up stays in the
    // container, switched off, to be used again.
    int Badges() {
        int n = 0;
        for (engine::SceneObject* child : Carrier().badgeContainer->Children()) {
            if (child->ActiveSelf() && child->GetComponent<ItemUI>()) ++n;
        }
        return n;
    }
    bool Shown(const Item& item) { return item.item.front()->ActiveSelf(); }
    // Ends the run on the spot: the wall's near face stands 2 units ahead of the runner, and
    // contacts are handled directly without stepping a frame. Placing it relative to the runner
    // makes it work in flight too. A failed assert leaves this helper but not the test that called
    // it.
    void Crash() {
        auto& wall = world.CreateObject("Wall");
        wall.SetLayer(engine::Layers::Obstacle);
        wall.SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 3.f, 3.f));
        wall.AddComponent<engine::BoxCollider>().size = {14.f, 6.f, 2.f};
        engine::PhysicsWorld::Of(world).SyncTransforms();
        Runner().HandleContacts();
        ASSERT_TRUE(Game().GameEnd);
    }
    // The scene's level variable of that name (the shop's), set unclamped;
    // `fresh` adds another variable of the same name after it instead.
    WorldFloat& Level(std::string_view name, float value, bool fresh = false) {
        for (const auto& variable : WorldVariable::variables()) {
            auto* number = dynamic_cast<WorldFloat*>(variable.Get());
            // The cast gives null for variables of other types, which are passed over. The first
            // match has its value written directly, so 9 or -3 goes in as it stands.
            if (!fresh && number && number->variableName == name) {
                number->currentValue = value;
                return *number;
            }
        }
        auto& v = world.CreateObject("Upgrade").AddComponent<WorldFloat>();
        v.variableName = std::string(name);
        v.maxValue = 10.f;
        v.SetValue(value);
        return v;
    }
};

}  // namespace

TEST_F(PowerUpsTest, DurationsFollowTheBoostRecordAndUpgradeLevel) {
    struct Case {
        const char* name;
        ItemType type;
        float level;  // < 0: no upgrade variable at all
        int seconds;
    };
    // The stock record gives 12 s plus 2 per level: level 1 is 14 and level 5 is 22. Level 9 gives
    // the same 22, and level -3 the same 12 as level 0.
    const Case cases[] = {
        {"no variable", ItemType::Magnet, -1.f, 12},
        {"level 0", ItemType::Jet, 0.f, 12},
        {"level 1", ItemType::Sneaker, 1.f, 14},
        {"level 5", ItemType::X2_Multiple, 5.f, 22},
        {"a level past the shop's five", ItemType::HoverBoard, 9.f, 22},
        {"a negative level", ItemType::Magnet, -3.f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        // Just the exact value -1 leaves the scene's variables as loaded; -3 is written as a
        // level.
        if (c.level != -1.f) Level(CarryItems::UpgradeVariableName(c.type), c.level);
        Step(1);
        EXPECT_EQ(Carrier().Duration(c.type), c.seconds);
    }
    // A record of its own: 10 s plus 5 per level, capped at 30.
    Reload();
    // Level 3 gives 10 + 3 * 5 = 25, under the cap of 30. A second variable at level 5 would give
    // 35, capped to 30, so the unchanged 25 further down shows which of the two is read.
    for (ItemBoost& row : Carrier().data.Boost) {
        if (row._type == ItemType::Jet) row = {"", ItemType::Jet, 10, 5, 30};
    }
    Level("JetpackUpgrade", 3.f);
    Step(1);
    EXPECT_EQ(Carrier().Duration(ItemType::Jet), 25);
    Level("JetpackUpgrade", 5.f, true);  // the first variable of the name is the one read
    EXPECT_EQ(Carrier().Duration(ItemType::Jet), 25);
    Carrier().data.Boost.clear();
    engine::LogCapture log;
    Carrier().CarryJetPack();
    EXPECT_FALSE(CarryItems::_haveJet) << "no record, no duration, no power-up";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No boost record"), 1);
}

TEST_F(PowerUpsTest, TimersRunOutStandStillWhilePausedAndRestartWhenTakenAgain) {
    StartRun();
    Carrier().CarryMagnet();
    EXPECT_TRUE(Runner()._haveMagnet);
    EXPECT_TRUE(Shown(Carrier()._Magnet));
    EXPECT_EQ(Badges(), 1);
    StepSeconds(5.f);
    EXPECT_NEAR(Carrier()._Magnet._curTime, 7.f, 0.05f);

    // Frames still pass while the game is paused, so a timer that ignored the pause would be down
    // to about 4.
    Game().PauseGame();
    StepSeconds(3.f);
    Game().ResumeGame();
    EXPECT_NEAR(Carrier()._Magnet._curTime, 7.f, 0.05f) << "a paused game holds the timer";

    Carrier().CarryMagnet();
    EXPECT_FLOAT_EQ(Carrier()._Magnet._curTime, 12.f) << "taken again: the full time";
    Step(2);
    EXPECT_EQ(Badges(), 1) << "the badge is refreshed, not doubled";
    EXPECT_EQ(Carrier().StartedCount(), 2);

    // Two steps and 11.9 s leave the 12 s timer with under 0.1 s; the next 0.2 s takes it past the
    // end. The earlier 5 s do not count, as the second pick-up started the timer over.
    StepSeconds(11.9f);
    EXPECT_TRUE(Runner()._haveMagnet);
    StepSeconds(0.2f);
    EXPECT_FALSE(Runner()._haveMagnet);
    EXPECT_FALSE(CarryItems::_haveMagnet);
    EXPECT_FALSE(Shown(Carrier()._Magnet));
    Step(2);
    EXPECT_EQ(Badges(), 0) << "the badge goes with the time";
    const std::size_t slots = Carrier().badgeContainer->ChildCount();
    Carrier().CarrySneaker();
    EXPECT_EQ(Badges(), 1);
    EXPECT_EQ(Carrier().badgeContainer->ChildCount(), slots) << "the put-away badge shows the next power-up";
}

TEST_F(PowerUpsTest, JetpackCruisesAboveTrainsHoldsSneakersAndHoverboardAndLandsAfterwards) {
    StartRun();
    Carrier().CarrySneaker();
    Carrier().CarryHoverBoard();
    StepSeconds(2.f);
    const float sneakerLeft = Carrier()._Sneaker._curTime;
    const float boardLeft = Carrier()._HoverBoard._curTime;
    Carrier().CarryJetPack();
    EXPECT_TRUE(Runner()._haveJet);
    EXPECT_FALSE(Runner().UseGravity);
    EXPECT_FALSE(Shown(Carrier()._Sneaker)) << "the jetpack hides the sneakers";
    EXPECT_FALSE(Shown(Carrier()._HoverBoard)) << "and the board";
    EXPECT_TRUE(Shown(Carrier()._JetPack));

    StepSeconds(4.f);
    EXPECT_NEAR(RunnerObject().Position().y, Runner().JetY_value, 2.f) << "at cruising height";
    EXPECT_GT(RunnerObject().Position().y, 20.f) << "above the train roofs";
    Runner().MoveUp = true;
    Runner().MoveDown = true;
    Step(1);
    EXPECT_FALSE(Runner().IsRolling()) << "no jump and no roll in flight";
    EXPECT_FLOAT_EQ(Carrier()._Sneaker._curTime, sneakerLeft) << "the sneaker timer stands still in flight";
    EXPECT_FLOAT_EQ(Carrier()._HoverBoard._curTime, boardLeft);
    EXPECT_TRUE(Runner()._haveboard) << "a held board still takes a crash";

    // The flight lasts 12 s. After the 4 s and one step already flown, these 8.1 s overshoot its
    // end by a little over 0.1 s, in which the held timers are running again. That is why the
    // checks after the next 2 s allow 0.2.
    StepSeconds(8.1f);
    EXPECT_FALSE(Runner()._haveJet);
    EXPECT_TRUE(Runner().UseGravity);
    EXPECT_FALSE(Shown(Carrier()._JetPack));
    EXPECT_TRUE(Shown(Carrier()._Sneaker)) << "the sneakers come back";
    EXPECT_TRUE(Runner()._haveSneaker);
    StepSeconds(2.f);
    EXPECT_LT(RunnerObject().Position().y, 0.5f) << "back on the ground";
    EXPECT_NEAR(Carrier()._Sneaker._curTime, sneakerLeft - 2.f, 0.2f) << "and their time runs on";
    EXPECT_TRUE(Shown(Carrier()._HoverBoard));
    EXPECT_NEAR(Carrier()._HoverBoard._curTime, boardLeft - 2.f, 0.2f);
}

TEST_F(PowerUpsTest, SuperSneakersJumpHigher) {
    StartRun();
    // The 120 frames are 2 s at 60 a second, enough for the jump and the landing, so the second
    // call starts from the ground again.
    auto apex = [&] {
        Step(3);
        Runner().MoveUp = true;
        float top = 0.f;
        for (int i = 0; i < 120; ++i) {
            Step(1);
            top = std::max(top, RunnerObject().Position().y);
        }
        return top;
    };
    const float plain = apex();
    Carrier().CarrySneaker();
    const float sneakers = apex();
    EXPECT_NEAR(plain, Runner().JumpHeightNormal, 1.6f);
    EXPECT_NEAR(sneakers, Runner().JumpHeightSuperSneakers, 2.5f);
}

TEST_F(PowerUpsTest, MultiplierCountsEachCoinTwiceForItsTime) {
    StartRun();
    auto collect = [&] {
        Coin* coin = BuildCoinObject(nullptr).GetComponent<Coin>();
        const int before = Game().CoinGameplay;
        coin->ImEated();
        coin->ImEated();  // a second touch of the same coin counts nothing
        return Game().CoinGameplay - before;
    };
    EXPECT_EQ(GameController::multiple, 1);
    EXPECT_EQ(collect(), 1);
    Carrier().CarryX2_Multiple();
    EXPECT_EQ(GameController::multiple, 2);
    EXPECT_EQ(collect(), 2);
    StepSeconds(11.9f);
    EXPECT_EQ(collect(), 2);
    StepSeconds(0.2f);
    EXPECT_EQ(GameController::multiple, 1);
    EXPECT_EQ(collect(), 1);
}

TEST_F(PowerUpsTest, ACrashFreezesThemAndARevivalEndsJetpackAndMultiplierOnly) {
    StartRun();
    Carrier().CarryMagnet();
    Carrier().CarryX2_Multiple();
    StepSeconds(1.f);
    Carrier().CarryJetPack();
    StepSeconds(2.f);
    // The crash comes 3 s after the multiplier and 2 s after the jetpack were taken. Both have
    // plenty of their 12 s left, so it is the revival that ends them and not their timers.
    Crash();
    const float magnetLeft = Carrier()._Magnet._curTime;
    StepSeconds(3.f);
    EXPECT_FLOAT_EQ(Carrier()._Magnet._curTime, magnetLeft) << "no timers while the run has ended";

    engine::LogCapture log;
    Game().SaveMe();
    StepSeconds(1.6f);
    ASSERT_TRUE(Game().InGame);
    EXPECT_FALSE(Runner()._haveJet) << "the jetpack is closed at once";
    EXPECT_FALSE(Shown(Carrier()._JetPack));
    EXPECT_EQ(log.Count("Close Jet"), 1);
    EXPECT_EQ(GameController::multiple, 1) << "the multiplier ends";
    EXPECT_TRUE(Runner()._haveMagnet) << "the magnet runs on";
    EXPECT_TRUE(Shown(Carrier()._Magnet));
    // Stops 0.2 s short of the time noted at the crash and then goes 0.2 s beyond it. For the
    // magnet to be still on at the first check, the 1.6 s wait for the revival may have taken less
    // than 0.2 s from its timer.
    StepSeconds(magnetLeft - 0.2f);
    EXPECT_TRUE(Runner()._haveMagnet);
    StepSeconds(0.4f);
    EXPECT_FALSE(Runner()._haveMagnet) << "until its time is up";
}

TEST_F(PowerUpsTest, ShortcutsInDevelopmentBuildsOnlyAndNotOnceTheRunHasEnded) {
    StartRun();
    // Sends press and release in separate frames, so that the key is up again before the next
    // press.
    auto press = [&](engine::Key key) {
        auto& input = engine::InputSystem::Of(world);
        input.Queue(engine::DeviceEvent::KeyEvent(true, key, engine::Time::RealTime()));
        Step(1);
        input.Queue(engine::DeviceEvent::KeyEvent(false, key, engine::Time::RealTime()));
        Step(1);
    };
    // The build flag belongs to the whole process, so it is noted here and put back at the end for
    // tests that run later.
    const bool dev = engine::Application::IsDevelopmentBuild();
    engine::Application::Info info = engine::Application::Get();
    info.developmentBuild = false;
    engine::Application::Configure(info);
    press(engine::Key::M);
    EXPECT_EQ(Carrier().StartedCount(), 0) << "release builds have no shortcuts";

    info.developmentBuild = true;
    engine::Application::Configure(info);
    press(engine::Key::M);
    press(engine::Key::J);
    press(engine::Key::F);
    press(engine::Key::X);
    press(engine::Key::L);
    EXPECT_TRUE(CarryItems::_haveMagnet);
    EXPECT_TRUE(CarryItems::_haveJet);
    EXPECT_TRUE(CarryItems::_haveSneaker);
    EXPECT_EQ(GameController::multiple, 2);
    EXPECT_EQ(Carrier().StartedCount(), 4);

    Crash();
    // The magnet flag is still set from before and would not show a fresh start. The start count
    // would, since taking the same power-up again adds to it.
    press(engine::Key::M);
    EXPECT_EQ(Carrier().StartedCount(), 4) << "an ended run takes no shortcuts";
    info.developmentBuild = dev;
    engine::Application::Configure(info);
}

TEST_F(PowerUpsTest, MysteryBoxGrantsOneOfTheFourAtRandom) {
    int granted[6] = {};
    for (int i = 0; i < 40; ++i) {
        // A new scene and run for each draw, since a flag left over from the last one would be
        // counted as a second kind.
        Reload();
        StartRun();
        Carrier().CarryMysteryBox();
        int kinds = 0;
        for (auto [on, type] : {std::pair{CarryItems::_haveJet, ItemType::Jet},
                                {CarryItems::_haveSneaker, ItemType::Sneaker},
                                {CarryItems::_haveMagnet, ItemType::Magnet},
                                {GameController::multiple == 2, ItemType::X2_Multiple},
                                {CarryItems::_haveHoverboard, ItemType::HoverBoard}}) {
            if (on) {
                ++granted[static_cast<int>(type)];
                ++kinds;
            }
        }
        EXPECT_EQ(kinds, 1) << "draw " << i;
    }
    for (ItemType t : {ItemType::Jet, ItemType::Sneaker, ItemType::Magnet, ItemType::X2_Multiple}) {
        // Forty draws over four kinds average ten apiece, so asking for at least four leaves room
        // for chance.
        EXPECT_GT(granted[static_cast<int>(t)], 3) << ItemTypeName(t);
    }
    EXPECT_EQ(granted[static_cast<int>(ItemType::HoverBoard)], 0);
}

TEST_F(PowerUpsTest, MagnetPullsCoinsAheadAcrossTheLanesAndNotTheGroundInFlight) {
    StartRun();
    // Puts a trigger coin at an offset from where the runner is now, and syncs physics at once so
    // that the box is found at its new place.
    auto coinAt = [&](engine::Vec3 offset) -> testsupport::TestCoin& {
        auto& obj = world.CreateObject("Coin");
        obj.SetLayer(engine::Layers::Coin);
        obj.SetPosition(RunnerObject().Position() + offset);
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.size = engine::Vec3(3.f);
        box.isTrigger = true;
        engine::PhysicsWorld::Of(world).SyncTransforms();
        return obj.AddComponent<testsupport::TestCoin>();
    };
    auto& before = coinAt({20.f, 4.f, 30.f});
    Step(3);
    EXPECT_FALSE(before.pulled) << "no magnet, no pull";
    before.Owner().SetActive(false);

    Carrier().CarryMagnet();
    auto& left = coinAt({-20.f, 4.f, 25.f});
    auto& right = coinAt({20.f, 4.f, 40.f});
    // This coin lies inside the magnet's reach: from the point 20 ahead of the runner it is 20
    // across and 28 back, about 34 of the 40 units. It is left alone for being behind, not for
    // being far away.
    auto& behind = coinAt({20.f, 4.f, -8.f});
    auto& far = coinAt({0.f, 4.f, 200.f});
    Step(3);
    EXPECT_TRUE(left.pulled);
    EXPECT_TRUE(right.pulled);
    EXPECT_FALSE(behind.pulled) << "only coins ahead";
    EXPECT_FALSE(far.pulled) << "out of reach";
    for (auto* c : {&left, &right, &behind, &far}) c->Owner().SetActive(false);

    Carrier().CarryJetPack();
    StepSeconds(3.f);
    // Taking off the runner's height puts the coin at y 4, level with the ground coins above,
    // however high the flight has got. The sky coin further down keeps the runner's own height.
    auto& below = coinAt({0.f, -RunnerObject().Position().y + 4.f, 20.f});
    Step(3);
    EXPECT_FALSE(below.pulled) << "the ground coins stay where they are in flight";
    below.Owner().SetActive(false);
    auto& sky = coinAt({5.f, 0.f, 24.f});
    Step(3);
    EXPECT_TRUE(sky.pulled) << "coins up in the sky are pulled in flight";
}

TEST_F(PowerUpsTest, RayMagnetPullsTheCoinBelowOnlyWhileAirborneAndNotInFlight) {
    StartRun();
    auto& collectorObj = world.CreateObject("Ray Magnet", &RunnerObject());
    // The collector sits 4 above the runner's position and 6 ahead. The coin boxes are centred 1
    // up with a height of 2, so their tops are at 2, beneath the collector and well within the
    // ray's 30 units.
    collectorObj.SetLocalPosition({0.f, 4.f, 6.f});
    auto& ray = collectorObj.AddComponent<MagnetCollector>();
    ray._type = MagnetCollector::ColliderType::Ray;
    ray.CoinsLayerMask = engine::Layers::Bit(engine::Layers::Coin);
    ray.verticalLength = 30.f;
    auto place = [&] {
        auto& obj = world.CreateObject("Coin");
        obj.SetLayer(engine::Layers::Coin);
        obj.SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 1.f, 7.f));
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.size = {3.f, 2.f, 40.f};  // long enough to stay under the collector for a few steps
        box.isTrigger = true;
        engine::PhysicsWorld::Of(world).SyncTransforms();
        return std::pair<testsupport::TestCoin*, engine::BoxCollider*>{&obj.AddComponent<testsupport::TestCoin>(), &box};
    };
    auto [grounded, groundedBox] = place();
    Step(2);
    EXPECT_FALSE(grounded->pulled) << "a grounded runner pulls nothing by ray";
    grounded->Owner().SetActive(false);

    Runner().MoveUp = true;
    Step(8);
    auto [jumping, jumpingBox] = place();
    Step(2);
    EXPECT_TRUE(jumping->pulled);
    EXPECT_FALSE(jumpingBox->Enabled()) << "the ray magnet switches the coin's collider off";
    jumping->Owner().SetActive(false);

    Carrier().CarryJetPack();
    StepSeconds(2.f);
    // The runner has to be off the ground here; otherwise the coin would be left alone for that
    // reason, and the check would say nothing about flight.
    ASSERT_FALSE(Runner().IsGrounded);
    auto& obj = world.CreateObject("Sky Coin");
    obj.SetLayer(engine::Layers::Coin);
    obj.SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 1.f, 7.f));
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.size = {3.f, 2.f, 40.f};
    box.isTrigger = true;
    auto& flying = obj.AddComponent<testsupport::TestCoin>();
    Step(2);
    EXPECT_FALSE(flying.pulled) << "the ray magnet does nothing in flight";
}

TEST_F(PowerUpsTest, AFlightLaysCoinsInTheSkyAndStopsBeforeItEnds) {
    StartRun();
    auto* sky = RunnerObject().GetComponentInChildren<JetpackCoins>();
    ASSERT_NE(sky, nullptr);
    const int coinsBefore = Game().CoinGameplay;
    Carrier().CarryJetPack();
    StepSeconds(4.f);
    // A pause in flight lays nothing twice: the row goes on where it stood.
    const int beforePause = sky->CoinsLaid();
    const float rowEnd = sky->NextZ();
    Game().PauseGame();
    StepSeconds(1.f);
    Game().ResumeGame();
    Step(1);
    EXPECT_LE(sky->CoinsLaid(), beforePause + 1);
    EXPECT_GE(sky->NextZ(), rowEnd) << "the row is not started again over the coins already laid";
    // Brings the flight to 10.6 s, the pause not counted, with 1.4 s left. That is inside the last
    // 1.5 s, so laying has stopped, and the further 1.5 s carries on past the end at 12 s.
    StepSeconds(6.6f - 1.f / 60.f);
    EXPECT_GT(sky->CoinsLaid(), 30);
    EXPECT_GE(Game().CoinGameplay - coinsBefore, 10) << "the row starts in the runner's own lane";
    const int laid = sky->CoinsLaid();
    StepSeconds(1.5f);
    EXPECT_FALSE(Runner()._haveJet);
    EXPECT_EQ(sky->CoinsLaid(), laid) << "nothing laid in the flight's last 1.5 s";
    StepSeconds(3.f);
    EXPECT_EQ(sky->CoinsLaid(), laid) << "nor on the ground";
}

// Sky coins the runner passes go back to their pool: the sweep behind the
// camera once ended below the jetpack's height and left them out for good.
TEST_F(PowerUpsTest, SkyCoinsPassedGoBackToThePool) {
    StartRun();
    auto* sky = RunnerObject().GetComponentInChildren<JetpackCoins>();
    ASSERT_NE(sky, nullptr);
    engine::Pool* pool = engine::Pool::Find(sky->poolName);
    ASSERT_NE(pool, nullptr);
    Step(2);
    const int spawnedBefore = pool->SpawnedCount(sky->coinTemplate);
    // At the jetpack's height, in the lane beside the runner.
    const engine::Vec3 p = RunnerObject().Position();
    // The coins run from 60 to about 111 units ahead (60 + 39 * 1.3). At roughly 2 units a frame
    // the runner covers some 240 in the 2 s below and leaves them all behind. It has neither
    // jetpack nor magnet, so they have to come back by being passed, not collected.
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(pool->Spawn(sky->coinTemplate, nullptr, {-Runner().XValue, Runner().JetY_value, p.z + 60.f + 1.3f * i}),
                  nullptr);
    }
    ASSERT_EQ(pool->SpawnedCount(sky->coinTemplate), spawnedBefore + 40);
    StepSeconds(2.f);
    EXPECT_LE(pool->SpawnedCount(sky->coinTemplate), spawnedBefore) << "every coin passed is parked again";
}

// The magnet's reach is a sphere of 40 units around a point 20 ahead of the
// runner: coins a little inside it are pulled, across the lanes too, and a
// coin a little beyond it is not. The runner runs on meanwhile, so the
// margins allow the two frames it moves (about 4 units at the start speed)
// and a coin's half size.
TEST_F(PowerUpsTest, MagnetReachesFortyUnitsFromAPointAheadOfTheRunner) {
    StartRun();
    Carrier().CarryMagnet();
    Step(1);
    struct Case {
        const char* what;
        engine::Vec3 offset;  // from the runner
        bool pulled;
    };
    // Distances are from the point 20 ahead, leaving height aside: 20 across and 30 on is sqrt(400
    // + 900), about 36; 20 and 42.5 is about 47. Two steps bring that point some 4 units closer,
    // so the coin at 48 ends at about 44, and its half size of 1.5 still leaves it beyond 40.
    const Case cases[] = {
        {"37 straight ahead of the reach's centre", {0.f, 4.5f, 20.f + 37.f}, true},
        {"36 ahead and over a lane", {-20.f, 4.5f, 20.f + 30.f}, true},
        {"36 ahead and over the other lane", {20.f, 4.5f, 20.f + 30.f}, true},
        {"48 straight ahead of the centre", {0.f, 4.5f, 20.f + 48.f}, false},
        {"47 ahead and over a lane", {20.f, 4.5f, 20.f + 42.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& obj = world.CreateObject("Coin");
        obj.SetLayer(engine::Layers::Coin);
        obj.SetPosition(RunnerObject().Position() + c.offset);
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.size = engine::Vec3(3.f);
        box.isTrigger = true;
        auto& coin = obj.AddComponent<testsupport::TestCoin>();
        engine::PhysicsWorld::Of(world).SyncTransforms();
        Step(2);
        EXPECT_EQ(coin.pulled, c.pulled);
        obj.SetActive(false);
    }
}

// The last coin in the sky is passed with a little more than 1.5 s of flight
// left: never later, so the runner is not coming down with coins still
// ahead of it in the air, and not much earlier, so the flight pays to its
// end. "A little more" is at most the spacing of three coins (one more coin,
// or the gap where the row changes lane) at the run's speed.
TEST_F(PowerUpsTest, TheLastSkyCoinIsPassedOneAndAHalfSecondsBeforeTheFlightEnds) {
    StartRun();
    auto* sky = RunnerObject().GetComponentInChildren<JetpackCoins>();
    ASSERT_NE(sky, nullptr);
    float lastCoinZ = -1e9f;
    // When the world's origin shifts, the stored z has to shift with it to stay comparable with
    // the runner's. The subscription is declared after lastCoinZ and so is destroyed before it,
    // which matters because the callback holds a reference to it.
    engine::Subscription shift =
        engine::SegmentGenerator::OnOriginShift.Subscribe([&lastCoinZ](engine::Vec3 d) { lastCoinZ -= d.z; });
    Carrier().CarryJetPack();
    int laid = 0;
    double passedAt = -1.0;
    double t = 0.0;
    for (int frame = 0; frame < 60 * 30 && Runner()._haveJet; ++frame) {
        Step(1);
        t += dt;
        if (sky->CoinsLaid() != laid) {
            laid = sky->CoinsLaid();
            // After a new coin, looks for the farthest active root object at the jetpack's height;
            // the tight match leaves out things on the ground. passedAt is then cleared, because a
            // coin passed earlier was not the last.
            for (engine::SceneObject* root : world.ActiveScene().Roots()) {
                const engine::Vec3 p = root->Position();
                if (root->ActiveSelf() && std::abs(p.y - Runner().JetY_value) < 1e-3f) lastCoinZ = std::max(lastCoinZ, p.z);
            }
            passedAt = -1.0;
        }
        if (passedAt < 0.0 && laid > 0 && RunnerObject().Position().z >= lastCoinZ) passedAt = t;
    }
    ASSERT_FALSE(Runner()._haveJet) << "the flight ends";
    ASSERT_GT(laid, 30);
    ASSERT_GE(passedAt, 0.0) << "the last coin was passed in flight";
    // The loop stops at the frame the jetpack goes out, so this is the flight time left when the
    // last coin was passed. Three spacings of 15 are 45 units, which at a speed of 120 would add
    // 0.375 s to the upper limit. Both times are read once a frame, hence dt on either side.
    const double left = t - passedAt;
    const double speed = Tarnwick::GameController::GameSpeed;
    EXPECT_GE(left, 1.5 - dt);
    EXPECT_LE(left, 1.5 + 3.0 * 15.0 / speed + dt);
}
