#pragma once
// Small interpolation helpers.

#include "platform/core/Math.h"

namespace Tarnwick {

class Compute {
public:
    // Advances `timeCounter` by the frame time (clamped to [0, duration]) and
    // returns the point that far from `from` to `to`. A duration of 0 or
    // less runs over one second.
    static engine::Vec3 Lerp(engine::Vec3 from, engine::Vec3 to, float timeDuration, float& timeCounter);
};

}  // namespace Tarnwick
