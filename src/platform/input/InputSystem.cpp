/*
 * Turns queued device events into device state and calls to actions and listeners, driven once per
 * frame by a World hook. Update opens the device frame, pumps the sources, runs pending initial
 * checks and then dispatches the batch. Dispatch writes the device state before it notifies
 * anyone, so a handler that calls Read sees the values of the event it is handling. Removing an
 * action or listener during such a pass only blanks its entry; depth counters hold back compaction
 * so that running index loops keep their place.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/World.h"

namespace engine {

// m_Life matters only for its lifetime: weak pointers handed out by Life() expire with the system,
// which lets their holders notice that it is gone.
InputSystem::InputSystem(World& world) : m_World(world), m_Life(std::make_shared<char>(0)) {
    // A 120 Hz touch stream with several fingers stays well inside these
    // between frames, so steady input never allocates.
    m_Queue.reserve(256);
    // Update swaps the two event buffers, so both need the same capacity.
    m_Dispatching.reserve(256);
    m_Actions.reserve(32);
    m_Listeners.reserve(8);
    m_Hook = m_World.AddHook(FrameStage::Input, [this] { Update(); }, kHookOrder);
}

InputSystem::~InputSystem() {
    // The hook captures this, so it goes first.
    m_World.RemoveHook(m_Hook);
    // Actions that outlive us must not call back; hold the list still while they let go.
    ++m_DispatchDepth;
    // With the depth raised, Unregister blanks slots instead of erasing them, so the index stays
    // right while actions are disabled.
    for (std::size_t i = 0; i < m_Actions.size(); ++i) {
        if (InputAction* action = m_Actions[i]) action->Disable();
    }
}

InputSystem& InputSystem::Of(World& world) {
    if (InputSystem* existing = world.Service<InputSystem>()) return *existing;
    return world.AddService<InputSystem>(world);
}

// Unlike Of, this does not create the service; the result is null when the world has none.
InputSystem* InputSystem::Find(const World& world) { return world.Service<InputSystem>(); }

// Sources are kept as plain pointers, so each must be removed before it is destroyed. Adding one
// twice has no effect, which keeps it from being pumped twice a frame.
void InputSystem::AddSource(InputSource& source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end()) m_Sources.push_back(&source);
}

void InputSystem::RemoveSource(InputSource& source) { std::erase(m_Sources, &source); }

void InputSystem::Queue(const DeviceEvent& event) { m_Queue.push_back(event); }

void InputSystem::Update() {
    // The new frame opens before the sources run, because Pump receives this system and may call
    // Dispatch at once.
    m_Keyboard.BeginFrame();
    m_Gamepad.BeginFrame();
    for (InputSource* source : m_Sources) source->Pump(*this);

    ++m_DispatchDepth;
    // Initial checks see the devices as they stand before this frame's queued events, and carry
    // the time of the last dispatched event, or 0 if there was none.
    for (std::size_t i = 0; i < m_Actions.size(); ++i) {
        InputAction* action = m_Actions[i];
        if (action && action->InitialCheckPending()) action->RunInitialCheck(m_LastEventTime, *this);
    }
    --m_DispatchDepth;

    // Handlers may queue more events; those wait for the next frame.
    m_Dispatching.swap(m_Queue);
    for (const DeviceEvent& e : m_Dispatching) Dispatch(e);
    m_Dispatching.clear();
}

// Sets `slot` to the touch slot the event belongs to. It stays -1 for mouse and pen, and for a
// touch that matches no slot.
void InputSystem::ApplyPointer(const DeviceEvent& e, int& slot) {
    using T = DeviceEvent::Type;
    slot = -1;
    switch (e.device) {
        case DeviceKind::Mouse: {
            m_Mouse.position = e.position;
            // Any number other than 1 or 2 counts as the left button; Read uses the same rule.
            bool* button = e.mouseButton == 1 ? &m_Mouse.rightButton
                         : e.mouseButton == 2 ? &m_Mouse.middleButton
                                              : &m_Mouse.leftButton;
            if (e.type == T::PointerDown) *button = true;
            if (e.type == T::PointerUp) *button = false;
            return;
        }
        case DeviceKind::Pen:
            m_Pen.position = e.position;
            m_Pen.inRange = true;
            m_Pen.tilt = e.tilt;
            m_Pen.twist = e.twist;
            if (e.type == T::PointerDown) m_Pen.tip = true;
            if (e.type == T::PointerUp) m_Pen.tip = false;
            // Uses the tip state just updated, so a hovering or lifted pen reads zero pressure
            // whatever the event reports.
            m_Pen.pressure = m_Pen.tip ? e.pressure : 0.f;
            return;
        case DeviceKind::Touchscreen: {
            slot = m_Touch.SlotOf(e.pointerId);
            if (e.type == T::PointerDown && slot < 0) {
                // A new finger takes the lowest slot that is not pressed. With slots 0 and 1 held
                // and 0 then released, the next new finger gets slot 0 and the other stays in slot
                // 1.
                for (int i = 0; i < Touchscreen::kMaxTouches; ++i) {
                    if (!m_Touch.touches[static_cast<std::size_t>(i)].pressed) {
                        slot = i;
                        break;
                    }
                }
            }
            if (slot < 0) return;  // a move or release of an unknown finger, or all slots in use
            Touch& t = m_Touch.touches[static_cast<std::size_t>(slot)];
            t.touchId = e.pointerId;
            t.position = e.position;
            t.radius = e.radius;
            t.pressure = e.pressure;
            // A release still stores its position, so actions notified of it can read where the
            // finger left.
            t.pressed = e.type != T::PointerUp;
            return;
        }
        default: return;
    }
}

void InputSystem::Dispatch(const DeviceEvent& e) {
    using T = DeviceEvent::Type;
    // Set before a touch can be dropped below, so ignored fingers advance the time too.
    m_LastEventTime = e.time;
    int slot = -1;
    DeviceKind device = e.device;
    switch (e.type) {
        case T::PointerDown:
        case T::PointerMove:
        case T::PointerUp:
            ApplyPointer(e, slot);
            // A touch without a slot changed no state, so neither actions nor listeners hear of
            // it.
            if (device == DeviceKind::Touchscreen && slot < 0) return;
            break;
        case T::KeyDown:
        case T::KeyUp:
            // The event type decides the device here, since a hand-filled event may still hold the
            // default, Touchscreen.
            device = DeviceKind::Keyboard;
            m_Keyboard.SetKey(e.key, e.type == T::KeyDown);
            break;
        case T::ButtonDown:
        case T::ButtonUp:
            device = DeviceKind::Gamepad;
            m_Gamepad.SetButton(e.button, e.type == T::ButtonDown);
            break;
        case T::Stick:
            device = DeviceKind::Gamepad;
            m_Gamepad.SetLeftStick(e.stick);
            break;
        case T::PadConnected:
        case T::PadDisconnected:
            device = DeviceKind::Gamepad;
            m_Gamepad.SetConnected(e.type == T::PadConnected);
            break;
    }
    NotifyActions(device, slot, e.time);
    ++m_ListenerDepth;
    for (std::size_t i = 0; i < m_Listeners.size(); ++i) {
        if (m_Listeners[i].fn) m_Listeners[i].fn(e);
    }
    // Only the outermost delivery compacts: a listener may call Dispatch itself, and the outer
    // loop would still be indexing the list.
    if (--m_ListenerDepth == 0) std::erase_if(m_Listeners, [](const Listener& l) { return !l.fn; });
}

std::uint32_t InputSystem::AddListener(std::function<void(const DeviceEvent&)> listener) {
    // Ids come from a counter rather than list positions, so they stay valid when the list is
    // compacted.
    const std::uint32_t id = m_NextListener++;
    m_Listeners.push_back({id, std::move(listener)});
    return id;
}

void InputSystem::RemoveListener(std::uint32_t id) {
    for (Listener& l : m_Listeners) {
        if (l.id == id) l.fn = nullptr;
    }
    if (m_ListenerDepth == 0) std::erase_if(m_Listeners, [](const Listener& l) { return !l.fn; });
}

void InputSystem::NotifyActions(DeviceKind device, int slot, double time) {
    ++m_DispatchDepth;
    // Index loop: a handler may enable or disable actions as we go.
    for (std::size_t i = 0; i < m_Actions.size(); ++i) {
        // The size is read afresh each turn, so an action enabled by a handler is appended and
        // still receives this event.
        if (InputAction* action = m_Actions[i]) action->OnDeviceChanged(device, slot, time, *this);
    }
    --m_DispatchDepth;
    if (m_DispatchDepth == 0 && m_HasNullActions) {
        std::erase(m_Actions, nullptr);
        m_HasNullActions = false;
    }
}

void InputSystem::Register(InputAction& action) {
    if (std::find(m_Actions.begin(), m_Actions.end(), &action) == m_Actions.end()) m_Actions.push_back(&action);
}

void InputSystem::Unregister(InputAction& action) {
    for (auto& a : m_Actions) {
        // Blanking keeps the other indices fixed for a loop in progress; at depth zero the slot is
        // erased right away.
        if (a == &action) {
            a = nullptr;
            m_HasNullActions = true;
        }
    }
    if (m_DispatchDepth == 0 && m_HasNullActions) {
        std::erase(m_Actions, nullptr);
        m_HasNullActions = false;
    }
}

// A kind that the device does not offer leaves the result at its default.
ControlValue InputSystem::Read(const ControlPath& path) const {
    ControlValue v;
    // Buttons read as 1 or 0 in x, so they can be handled like analog values.
    auto button = [&](bool down) { v.value.x = down ? 1.f : 0.f; };
    switch (path.device) {
        case DeviceKind::Mouse:
            if (path.kind == ControlKind::Position) v.value = m_Mouse.position;
            if (path.kind == ControlKind::Button)
                button(path.index == 1 ? m_Mouse.rightButton : path.index == 2 ? m_Mouse.middleButton : m_Mouse.leftButton);
            break;
        case DeviceKind::Pen:
            switch (path.kind) {
                case ControlKind::Position: v.value = m_Pen.position; break;
                case ControlKind::Button: button(m_Pen.tip); break;
                case ControlKind::Tilt: v.value = m_Pen.tilt; break;
                case ControlKind::Pressure: v.value.x = m_Pen.pressure; break;
                case ControlKind::Twist: v.value.x = m_Pen.twist; break;
                default: break;
            }
            break;
        case DeviceKind::Touchscreen: {
            // An index outside the slots yields the default value instead of reading past the
            // array.
            if (path.index < 0 || path.index >= Touchscreen::kMaxTouches) break;
            const Touch& t = m_Touch.touches[static_cast<std::size_t>(path.index)];
            switch (path.kind) {
                case ControlKind::Button: button(t.pressed); break;
                case ControlKind::Position: v.value = t.position; break;
                case ControlKind::Radius: v.value = t.radius; break;
                case ControlKind::Pressure: v.value.x = t.pressure; break;
                case ControlKind::TouchId:
                    v.integer = t.touchId;  // an id is no actuation: the value stays zero
                    break;
                default: break;
            }
            break;
        }
        case DeviceKind::Keyboard:
            button(m_Keyboard.IsDown(static_cast<Key>(path.index)));
            break;
        case DeviceKind::Gamepad:
            if (path.kind == ControlKind::Stick) v.value = m_Gamepad.LeftStick();
            if (path.kind == ControlKind::Dpad) v.value = m_Gamepad.Dpad();
            if (path.kind == ControlKind::Button) button(m_Gamepad.IsDown(static_cast<GamepadButton>(path.index)));
            break;
        case DeviceKind::Count: break;
    }
    return v;
}

}  // namespace engine
