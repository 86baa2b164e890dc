/*
 * Turns "device/control" text into a device, a control kind and an index. Parse splits at the
 * first slash, resolves the device half through DeviceKindFromName, then matches the control half
 * against that device's names, with ParseTouch handling the extra slot level of touch paths.
 * Device and key names match in any letter case, while the other control names must match exactly.
 * Each branch assigns the result only once the whole path is recognised, so a failed parse leaves
 * the caller's value as it was.
 */
#include "platform/input/ControlPath.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Takes the text after the device's slash: "touch3/press" yields kind Button with index 3.
bool ParseTouch(std::string_view rest, ControlPath& out) {
    // "touchN/<control>"
    if (!rest.starts_with("touch")) return false;
    rest.remove_prefix(5);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    int slot = -1;
    const auto digits = rest.substr(0, slash);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    // The number must fill the whole span: "touch1x" stops early and "touch" has no digits.
    // from_chars accepts a minus sign, hence the lower bound; "touch10" fails the upper one.
    if (ec != std::errc{} || end != digits.data() + digits.size() || slot < 0 || slot >= Touchscreen::kMaxTouches)
        return false;
    const auto control = rest.substr(slash + 1);
    ControlKind kind;
    if (control == "press") kind = ControlKind::Button;
    else if (control == "position") kind = ControlKind::Position;
    else if (control == "radius") kind = ControlKind::Radius;
    else if (control == "pressure") kind = ControlKind::Pressure;
    else if (control == "touchId") kind = ControlKind::TouchId;
    else return false;
    out = {DeviceKind::Touchscreen, kind, slot};
    return true;
}

}  // namespace

bool ControlPath::Parse(std::string_view text, ControlPath& out) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    DeviceKind device;
    if (!DeviceKindFromName(text.substr(0, slash), device)) return false;
    const auto rest = text.substr(slash + 1);
    switch (device) {
        case DeviceKind::Mouse:
            if (rest == "position") out = {device, ControlKind::Position, 0};
            else if (rest == "leftButton") out = {device, ControlKind::Button, 0};
            else if (rest == "rightButton") out = {device, ControlKind::Button, 1};
            else if (rest == "middleButton") out = {device, ControlKind::Button, 2};
            else return false;
            return true;
        case DeviceKind::Pen:
            if (rest == "position") out = {device, ControlKind::Position, 0};
            else if (rest == "tip") out = {device, ControlKind::Button, 0};
            else if (rest == "tilt") out = {device, ControlKind::Tilt, 0};
            else if (rest == "pressure") out = {device, ControlKind::Pressure, 0};
            else if (rest == "twist") out = {device, ControlKind::Twist, 0};
            else return false;
            return true;
        case DeviceKind::Touchscreen: return ParseTouch(rest, out);
        case DeviceKind::Keyboard: {
            const Key key = KeyFromName(rest);
            if (key == Key::Unknown) return false;
            // The index is the key's enum value, so "keyboard/Left" gives 1.
            out = {device, ControlKind::Button, static_cast<int>(key)};
            return true;
        }
        case DeviceKind::Gamepad:
            if (rest == "leftStick") {
                out = {device, ControlKind::Stick, 0};
                return true;
            }
            if (rest == "dpad") {
                out = {device, ControlKind::Dpad, 0};
                return true;
            }
            // The whole pad was matched above as "dpad"; its single directions, such as "dpadUp",
            // are found here as buttons. "A" gives index 4.
            for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
                if (rest == GamepadButtonName(static_cast<GamepadButton>(i))) {
                    out = {device, ControlKind::Button, i};
                    return true;
                }
            }
            return false;
        case DeviceKind::Count: break;
    }
    return false;
}

// For a scalar held in x with y zero this is its absolute value; the touch id in integer plays no
// part.
float ControlValue::Magnitude() const { return std::sqrt(value.x * value.x + value.y * value.y); }

}  // namespace engine
