#pragma once
// One pointer's state at one instant, as the pointer composite reads it.

#include <optional>

#include "platform/core/Math.h"

struct PointerInput {
    bool Contact = false;  // touch pressed, mouse left button down, pen tip down
    int InputId = 0;       // touch id; -1 for the mouse; the most negative int for a pen
    engine::Vec2 Position{0.f};  // screen pixels, origin bottom left
    std::optional<engine::Vec2> Tilt;
    std::optional<float> Pressure;
    std::optional<engine::Vec2> Radius;
    std::optional<float> Twist;
};
