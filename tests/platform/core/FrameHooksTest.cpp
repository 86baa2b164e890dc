#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace engine;

namespace {
using Calls = std::vector<std::string>;
}  // namespace

// Each stage runs its own hooks only, by order then by age, whatever order
// they were added in.
TEST(FrameHooks, EachStageRunsItsOwnInOrder) {
    World world;
    Calls calls;
    auto hook = [&](FrameStage stage, const char* name, int order) {
        world.AddHook(stage, [&calls, name] { calls.push_back(name); }, order);
    };
    hook(FrameStage::EndOfFrame, "end", 0);
    hook(FrameStage::LateUpdate, "late+5", 5);
    hook(FrameStage::Input, "input", 0);
    hook(FrameStage::LateUpdate, "late-1", -1);
    hook(FrameStage::Tween, "tween", 0);
    hook(FrameStage::LateUpdate, "late+5 second", 5);
    hook(FrameStage::Render, "render", 0);
    world.Frame(1.f / 60.f);
    EXPECT_EQ(calls, (Calls{"input", "tween", "late-1", "late+5", "late+5 second", "render", "end"}));
}

// Hooks removed while hooks run never run again, also later in the same
// stage or in a later stage of the frame; hooks added while hooks run start
// with the next run of their stage.
TEST(FrameHooks, RemovedHooksStopAndAddedOnesWaitForTheirStage) {
    World world;
    Calls calls;
    HookId lateVictim = 0, tweenVictim = 0, self = 0;
    world.AddHook(FrameStage::Tween, [&] {
        calls.push_back("tween remover");
        world.RemoveHook(tweenVictim);
        world.RemoveHook(lateVictim);
        world.AddHook(FrameStage::Tween, [&] { calls.push_back("tween added"); }, -10);
    });
    tweenVictim = world.AddHook(FrameStage::Tween, [&] { calls.push_back("tween victim"); }, 1);
    self = world.AddHook(FrameStage::LateUpdate, [&] {
        calls.push_back("late once");
        world.RemoveHook(self);
    });
    lateVictim = world.AddHook(FrameStage::LateUpdate, [&] { calls.push_back("late victim"); }, 1);

    world.Frame(1.f / 60.f);
    EXPECT_EQ(calls, (Calls{"tween remover", "late once"}));
    calls.clear();
    world.Frame(1.f / 60.f);
    // The hook added the frame before now runs first (order -10); the remover
    // runs again and adds another, which waits for the next frame.
    EXPECT_EQ(calls, (Calls{"tween added", "tween remover"}));
    calls.clear();
    world.Frame(1.f / 60.f);
    EXPECT_EQ(calls, (Calls{"tween added", "tween added", "tween remover"}));
}
