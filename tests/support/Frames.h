#pragma once
// Steps a World the way the headless program does: a fixed frame time.

#include "platform/core/World.h"

namespace testsupport {
inline constexpr float kFrame = 1.f / 60.f;

inline void StepFrames(engine::World& world, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
}

// Steps until `seconds` of real time have passed.
inline void StepSeconds(engine::World& world, float seconds, float dt = kFrame) {
    const double end = world.GetTime().realTime + seconds - 1e-6;
    while (world.GetTime().realTime < end) world.Frame(dt);
}
}  // namespace testsupport
