#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/VirtualCamera.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {
struct GameControllerTest : testsupport::RunFixture {};
}  // namespace

TEST_F(GameControllerTest, SpeedCurve) {
    struct Case {
        float t, speed;
    };
    const Case cases[] = {{0.f, 110.f}, {100.f, 165.f}, {199.f, 219.45f}, {200.f, 220.f}, {1000.f, 220.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Game().Speed(c.t), c.speed, 1e-3f);
    }
}

TEST_F(GameControllerTest, RunStartsHalfASecondAfterStartGameAndRampsUp) {
    EXPECT_FALSE(Game().InGame);
    EXPECT_FLOAT_EQ(GameController::GameSpeed, 7.f) << "the runner's speed until the run starts";
    Game().StartGame(true);
    EXPECT_TRUE(Game().IsStarting());
    Step(29);
    EXPECT_FALSE(Game().InGame);
    Step(1);
    EXPECT_TRUE(Game().InGame);
    StepSeconds(10.f);
    // 110 + (220 - 110) * 10 / 200 = 115.5 units a second after ten seconds of
    // the 200 s ramp; one frame of the ramp is 0.009.
    EXPECT_NEAR(GameController::GameSpeed, 115.5f, 0.02f);
}

// Pause is honoured only while running; time spent paused does not advance the ramp.
TEST_F(GameControllerTest, PauseRules) {
    Game().StartGame(true);
    Game().PauseGame();
    EXPECT_EQ(engine::Time::TimeScale(), 1.f) << "ignored while the run is starting";
    Step(30);
    ASSERT_TRUE(Game().InGame);
    StepSeconds(2.f);
    const float speedBefore = GameController::GameSpeed;

    Game().PauseGame();
    EXPECT_FALSE(Game().InGame);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    ASSERT_TRUE(GameUIManager::Get);
    EXPECT_EQ(GameUIManager::Get->VisibleView(), GameUIManager::Get->pauseView.Get());
    const float zBefore = RunnerObject().Position().z;
    StepSeconds(5.f);
    EXPECT_EQ(RunnerObject().Position().z, zBefore);
    Game().PauseGame();  // already paused: nothing
    Game().ResumeGame();
    EXPECT_TRUE(Game().InGame);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    Step(1);
    EXPECT_NEAR(GameController::GameSpeed, speedBefore, 0.05f);

    Game().EndGame();
    Game().PauseGame();
    Game().ResumeGame();
    EXPECT_TRUE(Game().GameEnd);
    EXPECT_FALSE(Game().InGame) << "neither pause nor resume touch an ended run";
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(GameControllerTest, MetersRoundHalvesToEven) {
    struct Case {
        float z;
        float meters;
    };
    const Case cases[] = {{20.f, 2.f}, {28.f, 4.f}, {-20.f, -2.f}, {12.f, 2.f}, {3.9f, 0.f}, {4.1f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        RunnerObject().SetPosition({0.f, 0.f, c.z});
        Game().UpdateMeters();
        EXPECT_EQ(GameStats::Instance().meters, c.meters);
    }
}

TEST_F(GameControllerTest, ScoreIsSteadyAcrossAnOriginShift) {
    StartRun();
    StepSeconds(3.f);
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    const int score = GameStats::Instance().score();
    const float z = RunnerObject().Position().z;
    generator->ShiftOrigin({0.f, 0.f, z});
    EXPECT_NEAR(RunnerObject().Position().z, 0.f, 1e-3f);
    EXPECT_EQ(GameStats::Instance().meters, 0.f);
    EXPECT_EQ(GameStats::Instance().score(), score);
    Step(1);
    EXPECT_LE(GameStats::Instance().score() - score, 1) << "one frame's distance, no jump";
    StepSeconds(1.f);
    // About 110 units a second at 8 units a meter.
    EXPECT_NEAR(GameStats::Instance().score() - score, 14, 2);
}

// Many shifts in a row: every meter run is counted once. The shifts here are
// whole multiples of two meters, so rounding to meters is the same before and
// after each one and any difference would be a meter lost at a shift.
TEST_F(GameControllerTest, ScoreCountsEveryMeterAcrossManyOriginShifts) {
    StartRun();
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    const float unit = 2.f * Game().distancePerMeter;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Step(7 + i % 5);
        const int before = GameStats::Instance().score();
        generator->ShiftOrigin({0.f, 0.f, std::floor(RunnerObject().Position().z / unit) * unit});
        EXPECT_EQ(GameStats::Instance().score(), before) << "the shift itself changes nothing";
    }
    Step(1);
    const float run = RunnerObject().Position().z + generator->TotalShift();
    const int meters = static_cast<int>(std::nearbyint(run / Game().distancePerMeter));
    // The run controller counts before the runner moves, so it may trail by the last frame's meter.
    EXPECT_GE(GameStats::Instance().score(), meters - 1);
    EXPECT_LE(GameStats::Instance().score(), meters);
}

// The track's own shifts, made frequent: the score still keeps up with the
// whole distance run.
TEST_F(GameControllerTest, ScoreKeepsUpWithTheDistanceThroughTheTracksOwnShifts) {
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    generator->originShiftDistance = 100.f;
    StartRun();
    StepSeconds(30.f);
    EXPECT_GT(generator->TotalShift(), 30 * 100.f);
    const float run = RunnerObject().Position().z + generator->TotalShift();
    const int meters = static_cast<int>(std::nearbyint(run / Game().distancePerMeter));
    EXPECT_GE(GameStats::Instance().score(), meters - 1);
    EXPECT_LE(GameStats::Instance().score(), meters);
}

// A revived run goes on where it stopped: the score, the meters and the
// runner's place are what they were at the crash, and the speed is where the
// ramp has got to, counting the time on the offer, not back at its start.
TEST_F(GameControllerTest, ReviveContinuesSpeedScoreAndMeters) {
    StartRun();
    StepSeconds(4.f);
    const float start = Game().StartTime();
    Runner().isDead = true;
    Game().EndGame();
    const int scoreAtCrash = GameStats::Instance().score();
    const float metersAtCrash = GameStats::Instance().meters;
    const float zAtCrash = RunnerObject().Position().z;
    // Four seconds at 110 to 112.2 units a second is about 444 units, 55 meters.
    EXPECT_NEAR(scoreAtCrash, 55, 2);
    StepSeconds(1.6f);
    EXPECT_EQ(GameUIManager::Get->VisibleView(), GameUIManager::Get->saveMeView.Get()) << "the revive offer after 1.5 s";
    StepSeconds(3.f);  // time on the offer counts toward the ramp
    EXPECT_EQ(GameStats::Instance().score(), scoreAtCrash) << "nothing is counted while the runner lies there";
    Game().SaveMe();
    EXPECT_FALSE(Runner().isDead);
    StepSeconds(1.45f);
    EXPECT_FALSE(Game().InGame);
    EXPECT_EQ(GameStats::Instance().score(), scoreAtCrash);
    EXPECT_EQ(GameStats::Instance().meters, metersAtCrash);
    EXPECT_EQ(RunnerObject().Position().z, zAtCrash) << "the runner starts again where it fell";
    int frames = 0;
    while (!Game().InGame && frames < 30) {
        Step(1);
        ++frames;
    }
    EXPECT_TRUE(Game().InGame);
    EXPECT_LE(frames, 6) << "the run goes on a second after the revive";
    EXPECT_EQ(Game().StartTime(), start);
    const int scoreAtRestart = GameStats::Instance().score();
    const float zAtRestart = RunnerObject().Position().z;
    EXPECT_NEAR(scoreAtRestart, scoreAtCrash, 1) << "at most the frame that restarted it";
    // The ramp takes up again with the next frame: 4 + 1.6 + 3 + 1.45 + 0.1 s
    // and a frame since the start, 10.17 s into the ramp, so
    // 110 + 110 * 10.17 / 200 = 115.59, not the 112.2 of the crash.
    Step(1);
    EXPECT_NEAR(GameController::GameSpeed, 115.59f, 0.03f);
    Step(59);
    // A second at 115.6 to 116.1 units a second: 116 units, 14.5 meters more.
    EXPECT_NEAR(RunnerObject().Position().z - zAtRestart, 116.f, 1.f);
    EXPECT_NEAR(GameStats::Instance().score() - scoreAtRestart, 14.5f, 1.f);
    EXPECT_NEAR(GameStats::Instance().meters - metersAtCrash, 14.5f + (scoreAtRestart - scoreAtCrash), 1.f);
}

TEST_F(GameControllerTest, EachCameraOperationMakesOneCameraLive) {
    using Op = void (GameController::*)();
    struct Case {
        Op op;
        engine::Ref<engine::VirtualCamera> GameController::*live;
    };
    const Case cases[] = {
        {&GameController::SetGameplayCamera, &GameController::VirtualCameraGameplay},
        {&GameController::SetTunnelCamera, &GameController::VirtualCameraGameplayTunnel},
        {&GameController::SetShopCamera, &GameController::VirtualCameraShopCharacter},
        {&GameController::SetMenuCamera, &GameController::VirtualCameraMenu},
    };
    for (const Case& c : cases) {
        (Game().*c.op)();
        for (auto cam : {&GameController::VirtualCameraMenu, &GameController::VirtualCameraGameplay,
                         &GameController::VirtualCameraGameplayTunnel, &GameController::VirtualCameraShopCharacter}) {
            EXPECT_EQ((Game().*cam)->priority, cam == c.live ? 10 : 0);
        }
    }
}
