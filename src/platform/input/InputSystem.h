#pragma once
// The input system: one World service holding the devices and the enabled
// actions. Backends report raw device events; at the input stage of each
// frame the system starts a new device frame, lets every source pump, and
// dispatches the events in the order they came, each one updating its device
// and then the actions bound to it. So several samples of one finger within a
// frame each reach the actions, with their own time stamps.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Devices.h"
#include "platform/input/InputAction.h"

namespace engine {

class World;

struct DeviceEvent {
    enum class Type : std::uint8_t {
        PointerDown,  // touch begins, mouse left button down, pen tip down
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        ButtonDown,  // game pad
        ButtonUp,
        Stick,  // game pad left stick moved to `stick`
        PadConnected,
        PadDisconnected,
    };
    Type type = Type::PointerMove;
    DeviceKind device = DeviceKind::Touchscreen;
    double time = 0.0;  // seconds
    int pointerId = 0;  // touch id (mouse and pen ignore it)
    Vec2 position{0.f};
    Vec2 radius{0.f};
    float pressure = 0.f;
    Vec2 tilt{0.f};
    float twist = 0.f;
    int mouseButton = 0;  // 0 left, 1 right, 2 middle (mouse down and up)
    Key key = Key::Unknown;
    GamepadButton button = GamepadButton::Count;
    Vec2 stick{0.f};

    static DeviceEvent Pointer(Type type, DeviceKind device, double time, int id, Vec2 position) {
        DeviceEvent e;
        e.type = type;
        e.device = device;
        e.time = time;
        e.pointerId = id;
        e.position = position;
        return e;
    }
    static DeviceEvent KeyEvent(bool down, Key key, double time) {
        DeviceEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.device = DeviceKind::Keyboard;
        e.key = key;
        e.time = time;
        return e;
    }
    static DeviceEvent PadButton(bool down, GamepadButton button, double time) {
        DeviceEvent e;
        e.type = down ? Type::ButtonDown : Type::ButtonUp;
        e.device = DeviceKind::Gamepad;
        e.button = button;
        e.time = time;
        return e;
    }
    static DeviceEvent PadStick(Vec2 value, double time) {
        DeviceEvent e;
        e.type = Type::Stick;
        e.device = DeviceKind::Gamepad;
        e.stick = value;
        e.time = time;
        return e;
    }
};

// A backend's event pump, called at the start of each input stage.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Pump(InputSystem& input) = 0;
};

class InputSystem {
public:
    // Input-stage hook order: other input-stage hooks with a lower order run
    // first, so their queued events are dispatched in the same frame.
    static constexpr int kHookOrder = 100;

    explicit InputSystem(World& world);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Creates the service (and its frame hook) on first use.
    static InputSystem& Of(World& world);
    static InputSystem* Find(const World& world);

    void AddSource(InputSource& source);
    void RemoveSource(InputSource& source);

    // Dispatched at the next input stage, in order.
    void Queue(const DeviceEvent& event);
    // Now: the device, then the actions bound to it.
    void Dispatch(const DeviceEvent& event);
    // The input-stage work; the hook calls it once per frame.
    void Update();

    const Mouse& GetMouse() const { return m_Mouse; }
    const Pen& GetPen() const { return m_Pen; }
    const Touchscreen& GetTouchscreen() const { return m_Touch; }
    const Keyboard& GetKeyboard() const { return m_Keyboard; }
    const Gamepad& GetGamepad() const { return m_Gamepad; }

    ControlValue Read(const ControlPath& path) const;
    // Time stamp of the last dispatched event, seconds.
    double LastEventTime() const { return m_LastEventTime; }
    std::size_t QueuedEvents() const { return m_Queue.size(); }

    // Called with every dispatched event after it updated its device and the
    // actions (the interface's event system listens here). Listeners may be
    // removed while an event is being delivered.
    std::uint32_t AddListener(std::function<void(const DeviceEvent&)> listener);
    void RemoveListener(std::uint32_t id);

    // Action side (InputAction::Enable and Disable).
    void Register(InputAction& action);
    void Unregister(InputAction& action);
    std::weak_ptr<char> Life() const { return m_Life; }

private:
    void NotifyActions(DeviceKind device, int slot, double time);
    void ApplyPointer(const DeviceEvent& e, int& slot);

    World& m_World;
    std::uint32_t m_Hook = 0;
    std::shared_ptr<char> m_Life;
    std::vector<InputSource*> m_Sources;
    std::vector<DeviceEvent> m_Queue;
    std::vector<DeviceEvent> m_Dispatching;
    std::vector<InputAction*> m_Actions;  // null slots are compacted after dispatch
    struct Listener {
        std::uint32_t id;
        std::function<void(const DeviceEvent&)> fn;
    };
    std::vector<Listener> m_Listeners;  // empty slots are compacted after dispatch
    std::uint32_t m_NextListener = 1;
    int m_ListenerDepth = 0;
    int m_DispatchDepth = 0;
    bool m_HasNullActions = false;
    double m_LastEventTime = 0.0;

    Mouse m_Mouse;
    Pen m_Pen;
    Touchscreen m_Touch;
    Keyboard m_Keyboard;
    Gamepad m_Gamepad;
};

}  // namespace engine
