/*
 * Moves a point along a straight line over time, while the caller keeps the elapsed time between
 * calls.
 */
#include "persistence/Compute.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace Tarnwick {

engine::Vec3 Compute::Lerp(engine::Vec3 from, engine::Vec3 to, float timeDuration, float& timeCounter) {
    const float d = timeDuration > 0.f ? timeDuration : 1.f;
    timeCounter = std::clamp(timeCounter + engine::Time::DeltaTime(), 0.f, d);
    // With d = 2 and a counter of 0.5, f is 0.25.
    const float f = std::clamp(timeCounter / d, 0.f, 1.f);
    return from + (to - from) * f;
}

}  // namespace Tarnwick
