#include "run/Difficulty.h"

#include <algorithm>

namespace Tarnwick {

float DistanceRun(const GameController::SpeedInfo& speed, float seconds) {
    const float t = std::max(0.f, seconds);
    const float ramp = std::max(0.f, speed.rampUpDuration);
    const float rising = std::min(t, ramp);
    // The ramp is linear, so its distance is its mean speed times its time.
    const float onRamp = ramp > 0.f ? rising * (speed.min + (speed.max - speed.min) * rising / ramp * 0.5f) : 0.f;
    return onRamp + std::max(0.f, t - ramp) * speed.max;
}

std::vector<float> LevelDistances(const GameController::SpeedInfo& speed, float trackStartBehind) {
    std::vector<float> out;
    out.reserve(kLevelStartSeconds.size());
    for (float s : kLevelStartSeconds) out.push_back(trackStartBehind + DistanceRun(speed, s));
    return out;
}

}  // namespace Tarnwick
