/*
 * Checks that keys, D-pad and stick each give the runner one command per push and nothing while
 * held. Each case gets a fresh world with a switched-off runner and an input component pointing at
 * it. Its steps then run one at a time: load a single event, step frames until it has fired,
 * compare the flags, clear them, and see that they stay clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "input/MoveInput.h"
#include "platform/core/Script.h"
#include "platform/input/ScriptInput.h"
#include "platform/core/World.h"
#include "support/Frames.h"

namespace {

struct Step {
    // Spliced in after the "t" field, so it must be a list of JSON members without the surrounding
    // braces.
    const char* event;     // a script event without its time
    const char* commands;  // what the runner was asked in that frame
};

TEST(MoveInputTest, EachPushIsOneCommand) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Steps within a case build on each other, since keys stay down until their own key_up. In the
    // stick case x = -0.3 asks nothing, -0.9 asks left, and the drift to (-1, 0.2) asks nothing
    // more. After the return to zero, (0.1, -0.8) asks down: the larger axis decides, and negative
    // y is down.
    const Case cases[] = {
        {"arrow press and release",
         {{R"("type":"key_down","key":"Left")", "L"}, {R"("type":"key_up","key":"Left")", ""}}},
        {"a second key while the first is held asks only for the second",
         {{R"("type":"key_down","key":"A")", "L"},
          {R"("type":"key_down","key":"W")", "U"},
          {R"("type":"key_up","key":"W")", ""},
          {R"("type":"key_up","key":"A")", ""}}},
        {"WASD and arrows alike",
         {{R"("type":"key_down","key":"S")", "D"}, {R"("type":"key_down","key":"Right")", "R"}}},
        {"D-pad",
         {{R"("type":"pad_down","button":"dpadRight")", "R"},
          {R"("type":"pad_up","button":"dpadRight")", ""},
          {R"("type":"pad_down","button":"dpadUp")", "U"}}},
        {"stick: a push, a drift within it, a return and a new push",
         {{R"("type":"pad_stick","x":-0.3,"y":0)", ""},
          {R"("type":"pad_stick","x":-0.9,"y":0)", "L"},
          {R"("type":"pad_stick","x":-1,"y":0.2)", ""},
          {R"("type":"pad_stick","x":0,"y":0)", ""},
          {R"("type":"pad_stick","x":0.1,"y":-0.8)", "D"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::Script::Clear();
        engine::RegisterScriptInput();
        engine::Script::Attach(world);
        auto& runnerObject = world.CreateObject("Runner");
        runnerObject.SetActive(false);  // keeps the commands for us to read
        auto& runner = runnerObject.AddComponent<Tarnwick::Character>();
        world.CreateObject("Keys").AddComponent<Tarnwick::MoveInput>().character = runner;
        world.Frame(testsupport::kFrame);

        for (const auto& step : c.steps) {
            SCOPED_TRACE(step.event);
            std::string error;
            // Taken anew for each step, because the frames of the step before have moved the clock
            // on.
            const double t = world.GetTime().realTime + 0.05;
            ASSERT_TRUE(engine::Script::LoadText("[{\"t\":" + std::to_string(t) + "," + step.event + "}]", error)) << error;
            while (engine::Script::PendingEvents() > 0) world.Frame(testsupport::kFrame);
            std::string got;
            if (runner.MoveLeft) got += "L";
            if (runner.MoveRight) got += "R";
            if (runner.MoveUp) got += "U";
            if (runner.MoveDown) got += "D";
            // Cleared before the holding check, so a flag found set there can only come from the
            // five frames in between.
            runner.MoveLeft = runner.MoveRight = runner.MoveUp = runner.MoveDown = false;
            EXPECT_EQ(got, step.commands);
            // Holding asks nothing more.
            testsupport::StepFrames(world, 5);
            EXPECT_FALSE(runner.MoveLeft || runner.MoveRight || runner.MoveUp || runner.MoveDown);
        }
        engine::Script::Clear();
    }
}

}  // namespace
