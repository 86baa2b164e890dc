#pragma once
// Frame time. The clock is injected: the window measures real time, headless
// runs and tests pass a fixed step, so every run is reproducible.

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0.f;          // scaled, clamped to maxDeltaTime
    float unscaledDeltaTime = 0.f;  // clamped to maxDeltaTime
    double time = 0.0;              // scaled game time since start
    double realTime = 0.0;          // unscaled time since start
    float timeScale = 1.f;
    std::uint64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    float maxDeltaTime = 1.f / 3.f;
    int maxFixedSteps = 8;
    bool inFixedStep = false;
};

// Reads the current World's clock.
namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
double GameTime();  // scaled seconds since start; stands still at time scale 0
double RealTime();  // unscaled seconds since start
float TimeScale();
void SetTimeScale(float scale);
std::uint64_t FrameCount();
}  // namespace Time

}  // namespace engine
