#pragma once
// Device state as the game sees it. Positions are in the game's screen
// coordinates: pixels, origin at the bottom left, y up. Backends convert into
// these coordinates before they report anything.

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

enum class DeviceKind : std::uint8_t { Mouse, Pen, Touchscreen, Keyboard, Gamepad, Count };

std::string_view DeviceKindName(DeviceKind kind);
// "mouse", "pen", "touch" (or "touchscreen"), "keyboard", "gamepad"; false if unknown.
bool DeviceKindFromName(std::string_view name, DeviceKind& out);

// Keys by their display name ("Left", "A", "Space", ...).
enum class Key : std::uint8_t {
    Unknown,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Back, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl,
    Count
};

std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);  // Key::Unknown if not a key name

enum class GamepadButton : std::uint8_t { DpadUp, DpadDown, DpadLeft, DpadRight, A, B, Start, Back, Count };

std::string_view GamepadButtonName(GamepadButton button);

struct Mouse {
    Vec2 position{0.f};
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
};

struct Pen {
    Vec2 position{0.f};
    bool tip = false;
    bool inRange = false;
    Vec2 tilt{0.f};        // x and y tilt, -1..1
    float pressure = 0.f;  // 0..1
    float twist = 0.f;     // 0..1 of a full turn
};

struct Touch {
    bool pressed = false;
    int touchId = 0;  // kept after release, so the release still names its touch
    Vec2 position{0.f};
    Vec2 radius{0.f};  // pixels
    float pressure = 0.f;
};

struct Touchscreen {
    static constexpr int kMaxTouches = 10;
    std::array<Touch, kMaxTouches> touches{};

    // The slot holding the pressed touch with this id, or -1.
    int SlotOf(int touchId) const;
    int ActiveTouchCount() const;
};

class Keyboard {
public:
    bool IsDown(Key key) const { return m_Down.test(Index(key)); }
    bool WasPressedThisFrame(Key key) const { return m_Pressed.test(Index(key)); }
    bool WasReleasedThisFrame(Key key) const { return m_Released.test(Index(key)); }
    bool AnyKeyThisFrame() const { return m_Pressed.any(); }

    // Backend side. Repeated downs of a held key are ignored.
    void SetKey(Key key, bool down);
    void BeginFrame() {
        m_Pressed.reset();
        m_Released.reset();
    }

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);
    std::bitset<kCount> m_Down, m_Pressed, m_Released;
};

class Gamepad {
public:
    bool Connected() const { return m_Connected; }
    bool IsDown(GamepadButton b) const { return m_Down.test(Index(b)); }
    bool WasPressedThisFrame(GamepadButton b) const { return m_Pressed.test(Index(b)); }
    // The D-pad as a vector: x right, y up, each -1, 0 or 1.
    Vec2 Dpad() const;
    Vec2 LeftStick() const { return m_LeftStick; }  // x right, y up, -1..1

    void SetConnected(bool connected);
    void SetButton(GamepadButton b, bool down);
    void SetLeftStick(Vec2 value) { m_LeftStick = value; }
    void BeginFrame() { m_Pressed.reset(); }

private:
    static std::size_t Index(GamepadButton b) { return static_cast<std::size_t>(b); }
    static constexpr std::size_t kCount = static_cast<std::size_t>(GamepadButton::Count);
    std::bitset<kCount> m_Down, m_Pressed;
    Vec2 m_LeftStick{0.f};
    bool m_Connected = false;
};

}  // namespace engine
