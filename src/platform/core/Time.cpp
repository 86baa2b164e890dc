/*
 * Forwards each call to the clock of the current World, so a World must exist first.
 */
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace engine {

float Time::DeltaTime() { return World::Current().GetTime().deltaTime; }
float Time::UnscaledDeltaTime() { return World::Current().GetTime().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return World::Current().GetTime().fixedDeltaTime; }
double Time::GameTime() { return World::Current().GetTime().time; }
double Time::RealTime() { return World::Current().GetTime().realTime; }
float Time::TimeScale() { return World::Current().GetTime().timeScale; }
// A negative scale becomes 0, which stops game time; the new scale reaches deltaTime when the next
// Frame computes it.
void Time::SetTimeScale(float scale) { World::Current().GetTime().timeScale = scale < 0.f ? 0.f : scale; }
std::uint64_t Time::FrameCount() { return World::Current().GetTime().frameCount; }

}  // namespace engine
