/*
 * Maps devices, keys and pad buttons to and from their names, and keeps the held state and
 * per-frame edges of keyboard and pad. Names sit in tables indexed by enum value, so a lookup by
 * value is one index and a lookup by name is a linear search. The setters compare each report with
 * the held state and record an edge only on a change. Edges gather until BeginFrame clears them,
 * so it has to run before a frame's events are reported, not after.
 */
#include "platform/input/Devices.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Entries follow the order of Key: "Left" is 1, "A" is 5 and "0" is 31. A key inserted in the enum
// needs its name at the same position, or every later name shifts.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Unknown", "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Escape", "Back", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl",
};

// Same order as GamepadButton. Control paths compare these spellings exactly, so changing a
// letter's case here changes which paths parse.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtonNames = {
    "dpadUp", "dpadDown", "dpadLeft", "dpadRight", "A", "B", "start", "back",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char may
               // hold, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view DeviceKindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Mouse: return "mouse";
        case DeviceKind::Pen: return "pen";
        case DeviceKind::Touchscreen: return "touchscreen";
        case DeviceKind::Keyboard: return "keyboard";
        case DeviceKind::Gamepad: return "gamepad";
        case DeviceKind::Count: break;
    }
    return "unknown";
}

bool DeviceKindFromName(std::string_view name, DeviceKind& out) {
    // A second spelling for input only; DeviceKindName gives back "touchscreen".
    if (EqualsIgnoreCase(name, "touch")) {
        out = DeviceKind::Touchscreen;
        return true;
    }
    for (int i = 0; i < static_cast<int>(DeviceKind::Count); ++i) {
        const auto kind = static_cast<DeviceKind>(i);
        if (EqualsIgnoreCase(name, DeviceKindName(kind))) {
            out = kind;
            return true;
        }
    }
    return false;
}

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value past the table reads as "Unknown".
    return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

Key KeyFromName(std::string_view name) {
    if (name.empty()) return Key::Unknown;
    // Common spellings besides the display names.
    if (EqualsIgnoreCase(name, "LeftArrow")) return Key::Left;
    if (EqualsIgnoreCase(name, "RightArrow")) return Key::Right;
    if (EqualsIgnoreCase(name, "UpArrow")) return Key::Up;
    if (EqualsIgnoreCase(name, "DownArrow")) return Key::Down;
    if (EqualsIgnoreCase(name, "Return")) return Key::Enter;
    if (EqualsIgnoreCase(name, "Esc")) return Key::Escape;
    for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
        if (EqualsIgnoreCase(name, kKeyNames[i])) return static_cast<Key>(i);
    }
    return Key::Unknown;
}

std::string_view GamepadButtonName(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("unknown");
}

int Touchscreen::SlotOf(int touchId) const {
    for (int i = 0; i < kMaxTouches; ++i) {
        // Released slots keep their old id, so without the pressed test a finished touch could be
        // found in place of a live one.
        if (touches[static_cast<std::size_t>(i)].pressed && touches[static_cast<std::size_t>(i)].touchId == touchId)
            return i;
    }
    return -1;
}

int Touchscreen::ActiveTouchCount() const {
    return static_cast<int>(std::count_if(touches.begin(), touches.end(), [](const Touch& t) { return t.pressed; }));
}

void Keyboard::SetKey(Key key, bool down) {
    // Count lies outside the bitsets, where test would throw. Dropping Unknown keeps unmapped keys
    // out of AnyKeyThisFrame.
    if (key == Key::Unknown || key == Key::Count) return;
    const std::size_t i = Index(key);
    if (m_Down.test(i) == down) return;
    // A tap that goes down and up within one frame leaves the key not held but sets both edges, so
    // it still shows as pressed and released.
    m_Down.set(i, down);
    if (down) {
        m_Pressed.set(i);
    } else {
        m_Released.set(i);
    }
}

// Opposite directions cancel to 0. A diagonal gives (1, 1), which is longer than 1, as the vector
// is not normalised.
Vec2 Gamepad::Dpad() const {
    Vec2 v{0.f};
    if (IsDown(GamepadButton::DpadRight)) v.x += 1.f;
    if (IsDown(GamepadButton::DpadLeft)) v.x -= 1.f;
    if (IsDown(GamepadButton::DpadUp)) v.y += 1.f;
    if (IsDown(GamepadButton::DpadDown)) v.y -= 1.f;
    return v;
}

void Gamepad::SetConnected(bool connected) {
    m_Connected = connected;
    if (!connected) {
        // A pad pulled out mid-press must not leave a direction held.
        m_Down.reset();
        m_LeftStick = Vec2{0.f};
    }
}

void Gamepad::SetButton(GamepadButton b, bool down) {
    if (b == GamepadButton::Count) return;
    const std::size_t i = Index(b);
    // As for keys, repeats add no edge. Since a disconnect clears the held bits, a button reported
    // down after reconnecting counts as a new press.
    if (m_Down.test(i) == down) return;
    m_Down.set(i, down);
    if (down) m_Pressed.set(i);
}

}  // namespace engine
