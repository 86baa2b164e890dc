#pragma once
// Input actions: named values fed by device bindings. An action calls its
// `performed` handlers whenever a binding's value changes while actuated and
// its `canceled` handlers when a binding goes back to rest. Each binding is
// evaluated on its own, with the device change that raised it, so two
// pointers bound to one action both reach its handlers.
//
// Bindings are either direct (one control, e.g. "gamepad/leftStick") or
// composites: several controls ("parts") combined by a registered composite
// type into one value (InputBindingCompositeOf<T>).
//
// Control paths, "device/control":
//   mouse/position  mouse/leftButton  mouse/rightButton  mouse/middleButton
//   pen/position  pen/tip  pen/tilt  pen/pressure  pen/twist
//   touchscreen/touchN/press|position|radius|pressure|touchId   (N = slot 0..9)
//   keyboard/<key name>        e.g. keyboard/Left, keyboard/W
//   gamepad/dpad  gamepad/leftStick  gamepad/<button name>   e.g. gamepad/A, gamepad/start

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Devices.h"
#include "platform/core/Event.h"

namespace engine {

class InputSystem;
class InputAction;
class InputActionMap;
class InputActionAsset;
struct InputBinding;
struct InputActionContext;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };
enum class InputActionType { Value, Button, PassThrough };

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

// --- Composites ------------------------------------------------------------

class InputBindingComposite {
public:
    InputBindingComposite() = default;
    virtual ~InputBindingComposite() = default;
    InputBindingComposite(const InputBindingComposite&) = delete;
    InputBindingComposite& operator=(const InputBindingComposite&) = delete;

    // 1-based index of a declared part, 0 if this composite has no such part.
    int PartIndex(std::string_view name) const;
    std::size_t PartCount() const { return m_Parts.size(); }
    // How strongly the binding is actuated; 0 means at rest (canceled). By
    // default the largest magnitude of any part.
    virtual float EvaluateMagnitude(const InputActionContext& context) const;

protected:
    // Declares a part and writes its index into `field`, so a composite reads
    // its parts as context.ReadPartButton(contact) and so on.
    void DeclarePart(std::string_view name, int& field);

private:
    std::vector<std::string> m_Parts;
};

template <class T>
class InputBindingCompositeOf : public InputBindingComposite {
public:
    using ValueType = T;
    virtual T ReadValue(const InputActionContext& context) const = 0;
};

// Four buttons into a vector: x = right - left, y = up - down.
class Vector2Composite final : public InputBindingCompositeOf<Vec2> {
public:
    Vector2Composite();
    Vec2 ReadValue(const InputActionContext& context) const override;
    int up = 0, down = 0, left = 0, right = 0;
};

// Composite types by name. "Vector2" is always there; the game registers its
// own at start-up, before any action description that uses them is loaded.
namespace InputComposites {
using Factory = std::function<std::unique_ptr<InputBindingComposite>()>;
void Register(std::string name, Factory factory);  // replaces an earlier one of that name
template <class T>
void Register(std::string name) {
    Register(std::move(name), [] { return std::unique_ptr<InputBindingComposite>(new T()); });
}
bool IsRegistered(std::string_view name);
std::unique_ptr<InputBindingComposite> Create(std::string_view name);
}  // namespace InputComposites

// --- Bindings --------------------------------------------------------------

// Admits the bindings of some control-scheme groups.
struct InputBindingMask {
    std::vector<std::string> groups;
    static InputBindingMask ByGroups(std::vector<std::string> groups) { return {std::move(groups)}; }
    // `bindingGroups` is ";"-separated. A binding without groups is never masked out.
    bool Admits(std::string_view bindingGroups) const;
};

struct InputBindingPart {
    std::string part;  // composite part name; empty for a direct binding
    int partIndex = 0;
    std::string path;
    ControlPath control;
    std::string groups;  // ";"-separated
    bool active = true;  // admitted by the binding mask and the device list
};

struct InputBinding {
    std::string name;           // composite bindings: e.g. "Touch0"
    std::string compositeType;  // empty for a direct binding
    std::unique_ptr<InputBindingComposite> composite;
    std::vector<InputBindingPart> parts;
    // Direct bindings only:
    std::optional<Vec2> direction;  // a button reads as this vector while down
    float deadZone = 0.f;           // shorter values read as zero
    bool digital = false;           // snapped to the dominant axis: (+-1, 0) or (0, +-1)

    bool IsComposite() const { return !compositeType.empty(); }
    bool DependsOn(DeviceKind device, int slot) const;

    // Dispatch state, owned by the input system.
    std::vector<ControlValue> lastValues;
    bool actuated = false;
};

// --- Callbacks -------------------------------------------------------------

struct InputActionContext {
    InputActionPhase phase = InputActionPhase::Disabled;
    double time = 0.0;  // of the device event, seconds
    const InputAction* action = nullptr;
    DeviceKind device = DeviceKind::Count;  // whose change raised the callback
    Vec2 vec2Value{0.f};
    float floatValue = 0.f;
    const InputBinding* binding = nullptr;  // null for hand-made contexts
    const InputSystem* system = nullptr;

    bool Performed() const { return phase == InputActionPhase::Performed; }
    bool Canceled() const { return phase == InputActionPhase::Canceled; }
    Vec2 ReadVec2() const { return vec2Value; }
    float ReadFloat() const { return floatValue; }

    // The value of the raising binding's composite, or T{} when it has no
    // composite of that value type.
    template <class T>
    T ReadValue() const {
        if (binding && binding->composite) {
            if (auto* c = dynamic_cast<const InputBindingCompositeOf<T>*>(binding->composite.get()))
                return c->ReadValue(*this);
        }
        if constexpr (std::is_same_v<T, Vec2>) return vec2Value;
        if constexpr (std::is_same_v<T, float>) return floatValue;
        return T{};
    }

    // Parts of the raising binding. With several controls on one part, the
    // one on the raising device wins, then the most actuated.
    ControlValue ReadPart(int part) const;
    bool ReadPartButton(int part) const { return ReadPart(part).value.x >= 0.5f; }
    float ReadPartFloat(int part) const { return ReadPart(part).value.x; }
    Vec2 ReadPartVec2(int part) const { return ReadPart(part).value; }
    int ReadPartInt(int part) const { return ReadPart(part).integer; }
};

// --- Actions, maps, assets ---------------------------------------------------

using InputActionHandler = Event<const InputActionContext&>;

class InputAction {
public:
    explicit InputAction(std::string name, InputActionType type = InputActionType::Value,
                         bool initialStateCheck = false);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return m_Name; }
    InputActionType Type() const { return m_Type; }
    bool InitialStateCheck() const { return m_InitialStateCheck; }
    InputActionMap* Map() const { return m_Map; }

    InputActionHandler started;
    InputActionHandler performed;
    InputActionHandler canceled;

    // Enabling registers with the current World's input system. With an
    // initial state check, controls already actuated at that moment report at
    // the next input stage; otherwise only later changes do.
    void Enable();
    void Disable();
    bool Enabled() const { return m_Enabled; }
    InputActionPhase Phase() const { return m_Enabled ? m_Phase : InputActionPhase::Disabled; }
    const InputActionContext& LastContext() const { return m_Last; }

    // A direct binding; false and a log line if the path names no control.
    InputBinding* AddBinding(std::string_view path, std::string_view groups = {});
    // A composite binding; parts are added with AddPart. Null and a log line
    // if the composite type is not registered.
    InputBinding* AddCompositeBinding(std::string_view compositeType, std::string_view name);
    bool AddPart(InputBinding& binding, std::string_view part, std::string_view path, std::string_view groups = {});
    std::span<const InputBinding> Bindings() const { return m_Bindings; }

    void ApplyBindingMask(const std::optional<InputBindingMask>& mask, const std::optional<std::vector<DeviceKind>>& devices);

    // Input system side.
    void OnDeviceChanged(DeviceKind device, int slot, double time, const InputSystem& system);
    void RunInitialCheck(double time, const InputSystem& system);
    bool InitialCheckPending() const { return m_InitialCheckPending; }

private:
    friend class InputActionMap;
    void Evaluate(InputBinding& binding, DeviceKind device, double time, const InputSystem& system, bool force);
    void Snapshot(InputBinding& binding, const InputSystem& system);
    DeviceKind HeldDevice(const InputBinding& binding, const InputSystem& system) const;
    void Remember(const InputActionContext& ctx);
    void Unregister();

    std::string m_Name;
    InputActionType m_Type;
    bool m_InitialStateCheck;
    InputActionMap* m_Map = nullptr;
    std::vector<InputBinding> m_Bindings;
    bool m_Enabled = false;
    bool m_InitialCheckPending = false;
    InputActionPhase m_Phase = InputActionPhase::Disabled;
    InputActionContext m_Last;
    InputSystem* m_System = nullptr;
    std::weak_ptr<char> m_SystemLife;
};

class InputActionMap {
public:
    explicit InputActionMap(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }
    InputAction& AddAction(std::string name, InputActionType type = InputActionType::Value, bool initialStateCheck = false);
    InputAction* FindAction(std::string_view name) const;
    std::span<const std::unique_ptr<InputAction>> Actions() const { return m_Actions; }
    void Enable();
    void Disable();
    bool Enabled() const;

private:
    std::string m_Name;
    std::vector<std::unique_ptr<InputAction>> m_Actions;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<DeviceKind> devices;
};

class InputActionAsset {
public:
    // Reads an action description:
    //   { "name": "...", "maps": [ { "name": "...",
    //       "actions": [ { "name": "...", "type": "value|button|passThrough", "initialStateCheck": true } ],
    //       "bindings": [ { "action": "...", "path": "...", "groups": "...", "deadZone": 0.5, "digital": true },
    //                     { "action": "...", "composite": "Vector2", "name": "...",
    //                       "parts": [ { "part": "up", "path": "keyboard/Up", "groups": "..." } ] } ] } ],
    //     "controlSchemes": [ { "name": "...", "bindingGroup": "...", "devices": [ "mouse" ] } ] }
    // Null and one log line naming `source` if it cannot be read. Bad
    // bindings are logged and skipped; the rest still loads.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string_view source);

    explicit InputActionAsset(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

    InputActionMap& AddMap(std::string name);
    InputActionMap* FindMap(std::string_view name) const;
    // "map/action", or the first action of that name in any map.
    InputAction* FindAction(std::string_view path) const;
    std::span<const std::unique_ptr<InputActionMap>> Maps() const { return m_Maps; }
    std::vector<InputAction*> Actions() const;

    std::vector<InputControlScheme> controlSchemes;

    void Enable();
    void Disable();
    bool Enabled() const;
    // Disables and drops every action; the asset is empty afterwards.
    void Dispose();

    const std::optional<InputBindingMask>& BindingMask() const { return m_BindingMask; }
    void SetBindingMask(std::optional<InputBindingMask> mask);
    const std::optional<std::vector<DeviceKind>>& Devices() const { return m_Devices; }
    void SetDevices(std::optional<std::vector<DeviceKind>> devices);

private:
    void ApplyMask();
    std::string m_Name;
    std::vector<std::unique_ptr<InputActionMap>> m_Maps;
    std::optional<InputBindingMask> m_BindingMask;
    std::optional<std::vector<DeviceKind>> m_Devices;
};

}  // namespace engine
