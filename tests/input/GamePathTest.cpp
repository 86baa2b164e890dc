/*
 * Drives the full game scene with scripted pointer events and checks which lane the runner ends up
 * in. A test builds a world, loads the scene, lets one second of frames pass, then loads a JSON
 * script stamped slightly ahead of the world's current real time and steps frames until the events
 * are used up. The script player is shared static state, so it is cleared before each load and
 * again after each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameScene.h"
#include "app/ScriptEvents.h"
#include "character/Character.h"
#include "input/GestureController.h"
#include "input/SwipeController.h"
#include "platform/core/Script.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "run/GameController.h"
#include "support/Frames.h"

namespace {

using Tarnwick::SIDE;

// The game scene with script events attached, as a headless scripted run has it.
void LoadScriptedGame(engine::World& world) {
    // The scripted coordinates assume this size: x 270 and y 480 are its centre, and 108 px is 20%
    // of its width.
    engine::Application::SetScreenSize(540, 960);
    engine::Script::Clear();  // also drops the handlers: register them again
    Tarnwick::App::RegisterScriptEvents();
    engine::Script::Attach(world);
    Tarnwick::LoadGameScene(world, {});
}

// Scripted touches go through the whole game: recogniser, swipe commands,
// runner. The lane change must begin in the first frame after the sample
// that makes the gesture a swipe, not at the release.
TEST(GamePathTest, ATouchSwipeStartsTheLaneChangeRightAfterItQualifies) {
    struct Case {
        const char* name;
        const char* device;
        float dx;
        SIDE lane;
    };
    const Case cases[] = {
        {"touch left", "touch", -1.f, SIDE::Left},
        {"mouse drag right", "mouse", 1.f, SIDE::Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        LoadScriptedGame(world);
        ASSERT_TRUE(Tarnwick::GameController::Get);
        ASSERT_TRUE(Tarnwick::GameController::Get->GestureManager);
        testsupport::StepSeconds(world, 1.f);
        ASSERT_TRUE(Tarnwick::GameController::Get->InGame);
        ASSERT_TRUE(Tarnwick::Character::main);
        Tarnwick::Character& runner = *Tarnwick::Character::main;
        ASSERT_EQ(runner.m_Side, SIDE::Mid);

        // Zero means "not yet". The handler keeps just the first frame number, so later
        // notifications leave it alone. Both this and the world are captured by reference and
        // declared before the subscription, so they outlive it.
        std::uint64_t qualifiedFrame = 0;
        auto sub = Tarnwick::GameController::Get->GestureManager->GetComponent<GestureController>()->PotentiallySwiped.Subscribe([&](const SwipeInput&) {
            if (qualifiedFrame == 0) qualifiedFrame = world.GetTime().frameCount;
        });
        // 20% of the width in 6 samples over 0.1 s; it qualifies on the third (60 px of 54).
        const double t0 = world.GetTime().realTime + 0.01;
        std::string script = "[";
        // Sample k sits 18 * k px from the centre, k / 60 s after t0. For the right drag that runs
        // from x 270 at k = 0 to x 378 at k = 6.
        for (int k = 0; k <= 6; ++k) {
            const char* type = k == 0 ? "pointer_down" : "pointer_move";
            script += (k ? "," : "") + std::string("{\"t\":") + std::to_string(t0 + k / 60.0) + ",\"type\":\"" + type +
                      "\",\"id\":0,\"x\":" + std::to_string(270 + c.dx * 18 * k) + ",\"y\":480,\"device\":\"" +
                      c.device + "\"}";
        }
        // The release comes 0.1 s after the last move and at the same x, so it adds no travel and
        // stays clearly apart in time from the moves.
        script += ",{\"t\":" + std::to_string(t0 + 0.2) + ",\"type\":\"pointer_up\",\"id\":0,\"x\":" +
                  std::to_string(270 + c.dx * 108) + ",\"y\":480,\"device\":\"" + c.device + "\"}]";
        std::string error;
        ASSERT_TRUE(engine::Script::LoadText(script, error)) << error;

        // The lane is checked before each frame, so the frame that qualifies is never held to the
        // old lane. If the script runs dry first, the loop still ends and the assertion after it
        // fails.
        while (qualifiedFrame == 0 && engine::Script::PendingEvents() > 0) {
            EXPECT_EQ(runner.m_Side, SIDE::Mid) << "no lane change before the gesture qualifies";
            world.Frame(testsupport::kFrame);
        }
        ASSERT_NE(qualifiedFrame, 0u);
        EXPECT_EQ(runner.m_Side, c.lane) << "the lane changes in the frame the qualifying sample arrives";
        // Half a second covers the remaining moves and the release at t0 + 0.2, none of which may
        // change the lane again.
        testsupport::StepSeconds(world, 0.5f);
        EXPECT_EQ(runner.m_Side, c.lane) << "one lane per swipe";
        engine::Script::Clear();
    }
}

TEST(GamePathTest, ATapChangesNothing) {
    engine::World world;
    LoadScriptedGame(world);
    ASSERT_TRUE(Tarnwick::GameController::Get);
    ASSERT_TRUE(Tarnwick::GameController::Get->GestureManager);
    testsupport::StepSeconds(world, 1.f);
    // The press lies 0.05 s ahead and the release 0.1 s after it at the same point, so both fall
    // within the half second stepped below.
    const double t = world.GetTime().realTime + 0.05;
    std::string error;
    ASSERT_TRUE(engine::Script::LoadText("[{\"t\":" + std::to_string(t) + R"(,"type":"pointer_down","id":0,"x":270,"y":480},{"t":)" +
                                             std::to_string(t + 0.1) + R"(,"type":"pointer_up","id":0,"x":270,"y":480}])",
                                         error))
        << error;
    testsupport::StepSeconds(world, 0.5f);
    ASSERT_TRUE(Tarnwick::Character::main);
    EXPECT_EQ(Tarnwick::Character::main->m_Side, SIDE::Mid);
    EXPECT_FALSE(Tarnwick::Character::main->isDead);
    engine::Script::Clear();
}

}  // namespace
