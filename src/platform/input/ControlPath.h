#pragma once
// Control paths, "device/control", and the values controls read as:
//   mouse/position  mouse/leftButton  mouse/rightButton  mouse/middleButton
//   pen/position  pen/tip  pen/tilt  pen/pressure  pen/twist
//   touchscreen/touchN/press|position|radius|pressure|touchId   (N = slot 0..9)
//   keyboard/<key name>        e.g. keyboard/Left, keyboard/W
//   gamepad/dpad  gamepad/leftStick  gamepad/<button name>   e.g. gamepad/A, gamepad/start

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/Devices.h"

namespace engine {

enum class ControlKind : std::uint8_t { Position, Button, Tilt, Pressure, Twist, Radius, TouchId, Stick, Dpad };

struct ControlPath {
    DeviceKind device = DeviceKind::Mouse;
    ControlKind kind = ControlKind::Button;
    int index = 0;  // touch slot, key, mouse button (0 left, 1 right, 2 middle) or pad button

    // False (and `out` untouched) when the text names no control.
    static bool Parse(std::string_view text, ControlPath& out);
    // Touch controls belong to one slot; every other control to its whole device.
    int Slot() const { return device == DeviceKind::Touchscreen ? index : -1; }
};

struct ControlValue {
    Vec2 value{0.f};  // buttons and scalars in x
    int integer = 0;  // touch ids
    float Magnitude() const;
    bool operator==(const ControlValue&) const = default;
};

}  // namespace engine
