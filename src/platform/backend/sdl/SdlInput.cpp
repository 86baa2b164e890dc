/*
 * Translates each SDL event it is handed into at most one DeviceEvent and queues that on the
 * world's InputSystem. Install finds or creates the world's instance; the constructor registers
 * Sink with the window's event loop, which from then on passes every polled event to HandleEvent
 * until the destructor unregisters it. Pointer positions are scaled by the size held in
 * Application, which the window loop sets on opening and resizing. Between events it remembers
 * only the open controllers with their ids and the last stick position.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/backend/sdl/SdlEvents.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace engine::sdl {

namespace {

// A plain function because the sink list holds a function pointer plus a void*; `user` must be the
// SdlInput registered with it.
void Sink(const void* event, void* user) { static_cast<SdlInput*>(user)->HandleEvent(event); }

// SDL timestamps are in milliseconds: 1500 becomes 1.5.
double Seconds(Uint32 timestamp) { return static_cast<double>(timestamp) / 1000.0; }

// Works on scancodes, which name physical key positions, so the result doesn't change with the
// keyboard layout. Unknown tells the caller to drop the key.
Key KeyFromScancode(SDL_Scancode s) {
    // The offset arithmetic needs Key::A to Key::Z, and Digit1 to Digit9 below, to be consecutive
    // and in SDL's order. Reordering that enum would silently remap keys.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
    switch (s) {
        // SDL places 0 after 9, so it falls outside the range handled above.
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_AC_BACK: return Key::Back;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        default: return Key::Unknown;
    }
}

// Count stands for "no mapping"; HandleEvent queues nothing for it.
GamepadButton ButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        default: return GamepadButton::Count;
    }
}

// The negative side reaches -32768, which divides to slightly less than -1, hence the clamp.
float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

// Window points to drawable pixels, flipped so y grows upward.
Vec2 WindowToScreen(Uint32 windowId, int x, int y) {
    // Needs the drawable's height, not the window's, because y is flipped after scaling. With a
    // 400x800 window on an 800x1600 drawable, the point (100, 200) scales to (200, 400) and
    // becomes (200, 1200).
    const float h = static_cast<float>(Application::ScreenHeight());
    float sx = 1.f, sy = 1.f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // Guards the division against a zero size. In that case, or when the window id is unknown,
        // the scale stays 1.
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            sx = static_cast<float>(dw) / static_cast<float>(ww);
            sy = static_cast<float>(dh) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, h - static_cast<float>(y) * sy};
}

}  // namespace

SdlInput& SdlInput::Install(World& world) {
    if (SdlInput* existing = world.Service<SdlInput>()) return *existing;
    return world.AddService<SdlInput>(world);
}

SdlInput::SdlInput(World& world) : m_World(world) {
    // Instance ids start at 0, so an empty slot needs a negative marker; the array's default zeros
    // would look like a real controller.
    m_ControllerIds.fill(-1);
    // Controllers already plugged in arrive as "device added" events once the
    // subsystem is up, so there is nothing to open here.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("SDL game controllers unavailable: ", SDL_GetError());
    }
    InputSystem::Of(world);
    AddEventSink(&Sink, this);
}

SdlInput::~SdlInput() {
    // Unregister first: the sink list holds a raw pointer to this object.
    RemoveEventSink(&Sink, this);
    for (void*& c : m_Controllers) {
        if (c) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
        c = nullptr;
    }
}

void SdlInput::HandleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputSystem& input = InputSystem::Of(m_World);
    using T = DeviceEvent::Type;
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The type is settled once here because the pressure below depends on it too.
            const T type = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
            // Finger coordinates are normalised to the window, top left origin.
            const Vec2 pos{e.tfinger.x * static_cast<float>(Application::ScreenWidth()),
                           (1.f - e.tfinger.y) * static_cast<float>(Application::ScreenHeight())};
            DeviceEvent ev = DeviceEvent::Pointer(type, DeviceKind::Touchscreen, Seconds(e.tfinger.timestamp),
                                                  static_cast<int>(e.tfinger.fingerId & 0x7fffffff), pos);
            ev.pressure = type == T::PointerUp ? 0.f : e.tfinger.pressure;
            input.Queue(ev);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
            // Numbered left 0, right 1, middle 2, which differs from SDL's own order. Other
            // buttons stay at -1 and are dropped.
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT) button = 0;
            if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
            if (button < 0) break;
            DeviceEvent ev = DeviceEvent::Pointer(e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                                                  DeviceKind::Mouse, Seconds(e.button.timestamp), -1,
                                                  WindowToScreen(e.button.windowID, e.button.x, e.button.y));
            ev.mouseButton = button;
            input.Queue(ev);
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion that SDL synthesises from touch would otherwise move the pointer twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.Queue(DeviceEvent::Pointer(T::PointerMove, DeviceKind::Mouse, Seconds(e.motion.timestamp), -1,
                                             WindowToScreen(e.motion.windowID, e.motion.x, e.motion.y)));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding a key queues a single press.
            if (e.key.repeat) break;
            const Key key = KeyFromScancode(e.key.keysym.scancode);
            if (key != Key::Unknown) input.Queue(DeviceEvent::KeyEvent(e.type == SDL_KEYDOWN, key, Seconds(e.key.timestamp)));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Takes the first free slot; with all of them in use, a further controller is ignored
            // and no event is queued.
            auto slot = std::find(m_Controllers.begin(), m_Controllers.end(), nullptr);
            if (slot == m_Controllers.end()) break;
            // In this event `which` is a device index, valid only for opening. Removal reports the
            // instance id instead, so that id is stored beside the handle.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                Log::Warning("Could not open game controller: ", SDL_GetError());
                break;
            }
            *slot = pad;
            m_ControllerIds[static_cast<std::size_t>(slot - m_Controllers.begin())] =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            DeviceEvent ev;
            ev.type = T::PadConnected;
            ev.device = DeviceKind::Gamepad;
            ev.time = Seconds(e.cdevice.timestamp);
            input.Queue(ev);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            bool anyLeft = false;
            for (std::size_t i = 0; i < m_Controllers.size(); ++i) {
                if (m_Controllers[i] && m_ControllerIds[i] == e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(m_Controllers[i]));
                    m_Controllers[i] = nullptr;
                    m_ControllerIds[i] = -1;
                }
                // Evaluated after the slot is cleared, so the controller just closed doesn't
                // count.
                anyLeft = anyLeft || m_Controllers[i] != nullptr;
            }
            // The game sees all controllers as one pad, so it is told of a disconnect only when
            // none remain open.
            if (!anyLeft) {
                DeviceEvent ev;
                ev.type = T::PadDisconnected;
                ev.device = DeviceKind::Gamepad;
                ev.time = Seconds(e.cdevice.timestamp);
                input.Queue(ev);
                // Otherwise the first axis event of a later controller would be paired with the
                // old value of the other axis.
                m_StickX = m_StickY = 0.f;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const GamepadButton b = ButtonFromSdl(e.cbutton.button);
            if (b != GamepadButton::Count)
                input.Queue(DeviceEvent::PadButton(e.type == SDL_CONTROLLERBUTTONDOWN, b, Seconds(e.cbutton.timestamp)));
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            // SDL reports one axis per event, so the other half comes from the stored value: after
            // x at 0.5, a y of -32767 queues (0.5, 1).
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                m_StickX = Axis(e.caxis.value);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                m_StickY = -Axis(e.caxis.value);  // SDL's stick y grows downward
            } else {
                // Right stick and triggers leave the switch here, with nothing queued.
                break;
            }
            input.Queue(DeviceEvent::PadStick(Vec2{m_StickX, m_StickY}, Seconds(e.caxis.timestamp)));
            break;
        default: break;
    }
}

}  // namespace engine::sdl
