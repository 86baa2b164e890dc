/*
 * Steps a simulated run frame by frame and checks how the runner moves: lane changes, jumps,
 * rolls, the stun clock and the animation signals that follow from them. Tests write commands or
 * state straight onto the runner, advance the world with Step or StepSeconds, then read the runner
 * and its scene object back. Commands are taken up by a step while the run is on, so StartRun has
 * to come first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/render/SignalAnimator.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {
struct CharacterTest : testsupport::RunFixture {
    // Frames until the runner stands on the ground again, tracking the apex.
    int FramesAirborne(float& apex) {
        // Steps before it looks, so the result is at least 1 even for a grounded runner. The limit
        // of 600 frames, 10 s at 60 a second, ends the loop for a runner that does not land, and
        // the caller's air-time check then fails.
        apex = 0.f;
        int frames = 0;
        do {
            Step(1);
            ++frames;
            apex = std::max(apex, RunnerObject().Position().y);
        } while (!Runner().IsGrounded && frames < 600);
        return frames;
    }
};
}  // namespace

TEST_F(CharacterTest, LaneChangesFromEveryLane) {
    StartRun();
    struct Case {
        SIDE from;
        bool left, right;
        SIDE to;
    };
    // With both commands set, left wins: Mid goes to Left and Right goes to Mid. At the left edge
    // the pair does nothing, so right is not tried as a fallback.
    const Case cases[] = {
        {SIDE::Left, true, false, SIDE::Left},  {SIDE::Left, false, true, SIDE::Mid},
        {SIDE::Mid, true, false, SIDE::Left},   {SIDE::Mid, false, true, SIDE::Right},
        {SIDE::Right, true, false, SIDE::Mid},  {SIDE::Right, false, true, SIDE::Right},
        {SIDE::Mid, true, true, SIDE::Left},    {SIDE::Left, true, true, SIDE::Left},
        {SIDE::Right, true, true, SIDE::Mid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SideName(c.from) << " left=" << c.left << " right=" << c.right);
        Runner().m_Side = c.from;
        Runner().LastSide = SIDE::Mid;
        Runner().MoveLeft = c.left;
        Runner().MoveRight = c.right;
        Step(1);
        EXPECT_EQ(Runner().m_Side, c.to);
        EXPECT_EQ(Runner().LastSide, c.to != c.from ? c.from : SIDE::Mid) << "LastSide changes only with the lane";
        EXPECT_FALSE(Runner().MoveLeft || Runner().MoveRight) << "commands are consumed";
    }
    // The runner glides over to the lane.
    Runner().m_Side = SIDE::Right;
    StepSeconds(1.f);
    EXPECT_NEAR(RunnerObject().Position().x, 20.f, 0.5f);
}

TEST_F(CharacterTest, JumpApexAndAirTimeAtThirtyAndSixtyFps) {
    for (float fps : {60.f, 30.f}) {
        SCOPED_TRACE(fps);
        dt = 1.f / fps;
        if (!Game().InGame) StartRun();
        Step(5);
        ASSERT_TRUE(Runner().IsGrounded);
        Runner().MoveUp = true;
        Step(1);
        // The take-off speed fits an apex of 20 under a gravity of 200: sqrt(2 * 200 * 20) =
        // sqrt(8000), about 89.4. Up and down again takes 2 * 89.4 / 200, about 0.89 s, the air
        // time checked below.
        EXPECT_NEAR(Runner().verticalSpeed, std::sqrt(8000.f), 1e-3f);
        EXPECT_TRUE(Runner().inJump);
        float apex = 0.f;
        const int frames = FramesAirborne(apex) + 1;
        EXPECT_NEAR(frames * dt, 0.89f, 0.05f);
        // Height is sampled once a frame, so the best sample can miss the true peak, more so at 30
        // frames a second. The margin is therefore wide below 20 and, with the next check, just
        // 0.2 above it.
        EXPECT_NEAR(apex, 20.f, 1.6f);
        EXPECT_LE(apex, 20.2f);
    }
}

TEST_F(CharacterTest, JumpIsDroppedInTheAirAndRollBeforeAnyJumpDoesNotDrop) {
    StartRun();
    Step(3);
    Runner().MoveDown = true;
    Step(1);
    EXPECT_TRUE(Runner().IsRolling());
    EXPECT_FLOAT_EQ(std::fabs(Runner().verticalSpeed), 0.f) << "the last take-off speed is still 0";
    EXPECT_NEAR(Runner().controller()->height, Runner().originalHeight() * 4.f / 9.f, 1e-4f);

    // A jump ends the roll in the same frame and restores the full height.
    Runner().MoveUp = true;
    Step(1);
    EXPECT_FALSE(Runner().IsRolling());
    EXPECT_FLOAT_EQ(Runner().controller()->height, Runner().originalHeight());
    Step(5);
    // The runner is still rising here while gravity slows it. A second jump, if accepted, would
    // put the speed back up to the take-off value, so a lower speed shows that it was dropped.
    const float vs = Runner().verticalSpeed;
    Runner().MoveUp = true;  // in the air: dropped
    Step(1);
    EXPECT_LT(Runner().verticalSpeed, vs);
    EXPECT_FALSE(Runner().MoveUp);

    // A roll in the air drops fast, then ends after 1.5 s.
    Runner().MoveDown = true;
    Step(1);
    EXPECT_TRUE(Runner().IsRolling());
    EXPECT_LT(Runner().verticalSpeed, -100.f);
    StepSeconds(1.4f);
    EXPECT_TRUE(Runner().IsRolling());
    StepSeconds(0.2f);
    EXPECT_FALSE(Runner().IsRolling());
    EXPECT_FLOAT_EQ(Runner().controller()->height, Runner().originalHeight());
}

TEST_F(CharacterTest, StunClockRisesAtTwoRates) {
    StartRun();
    // From 0.5 the clock gains 0.75 in 7.5 s, or 0.1 a second; the next 5 s add 1.0, or 0.2 a
    // second.
    Runner().stumbleTime = 0.5f;
    StepSeconds(7.5f);
    EXPECT_NEAR(Runner().stumbleTime, 1.25f, 0.01f);
    StepSeconds(5.f);
    EXPECT_NEAR(Runner().stumbleTime, 2.25f, 0.02f);
}

TEST_F(CharacterTest, OutOfTheRunTheRunnerFallsAndFinishesItsLaneMoveButDoesNotAdvance) {
    StartRun();
    Runner().MoveRight = true;
    Step(2);
    Game().InGame = false;
    RunnerObject().SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 15.f, 0.f));
    const float z = RunnerObject().Position().z;
    Runner().MoveLeft = true;
    StepSeconds(1.f);
    EXPECT_EQ(RunnerObject().Position().z, z);
    EXPECT_NEAR(RunnerObject().Position().y, 0.f, 0.2f) << "gravity still applies";
    EXPECT_NEAR(RunnerObject().Position().x, 20.f, 0.5f) << "the lane move finishes";
    EXPECT_EQ(Runner().m_Side, SIDE::Right) << "commands are ignored";
}

TEST_F(CharacterTest, AnimationSignalsFollowTheMotion) {
    StartRun();
    Step(2);
    auto& anim = *Runner().SpriteEngine;
    EXPECT_TRUE(anim.HadSignal("velZForward"));
    EXPECT_TRUE(anim.HadSignal("onGround"));
    EXPECT_FALSE(anim.HadSignal("jumping"));
    Runner().MoveUp = true;
    Step(2);
    EXPECT_TRUE(anim.HadSignal("jumping"));
    EXPECT_TRUE(anim.HadSignal("velYUp"));
    // The climb lasts about 89.4 / 200 = 0.45 s, or 27 frames at 60 a second. Forty frames after
    // the command the runner is falling but, with some 54 frames of air time, not yet down.
    Step(38);  // past the apex
    EXPECT_TRUE(anim.HadSignal("velYDown"));
    EXPECT_FALSE(anim.HadSignal("velYUp"));
    Runner().MoveDown = true;
    Step(1);
    EXPECT_TRUE(anim.HadSignal("crouch"));
}

// A stumble shows as a stagger for a moment, then the runner runs on; a fatal
// one shows the crash, not the stagger.
TEST_F(CharacterTest, AStumbleStaggersForAMomentThenRunsOn) {
    StartRun();
    Step(2);
    auto& anim = *Runner().SpriteEngine;
    EXPECT_FALSE(anim.HadSignal("stumble"));
    Runner().Stumble();
    Step(1);
    EXPECT_TRUE(anim.HadSignal("stumble"));
    EXPECT_FALSE(anim.HadSignal("dead"));
    StepSeconds(Character::kStumblePose - 0.1f);
    EXPECT_TRUE(anim.HadSignal("stumble")) << "long enough to read";
    StepSeconds(0.2f);
    EXPECT_FALSE(anim.HadSignal("stumble")) << "over before the next lane change";
    EXPECT_TRUE(anim.HadSignal("velZForward"));
    Runner().Stumble();  // stunned still: this one ends the run
    Step(1);
    EXPECT_TRUE(anim.HadSignal("dead"));
    EXPECT_FALSE(anim.HadSignal("stumble"));
}
