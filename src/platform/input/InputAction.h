#pragma once
// Input actions: named values fed by device bindings. An action calls its
// `performed` handlers whenever a binding's value changes while actuated and
// its `canceled` handlers when a binding goes back to rest. Each binding is
// evaluated on its own, with the device change that raised it, so two
// pointers bound to one action both reach its handlers.
//
// Maps (InputActionMap.h) group actions; assets (InputActionAsset.h) group
// maps with control schemes and a binding mask, and load from JSON.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/input/Devices.h"
#include "platform/input/InputActionContext.h"
#include "platform/input/InputBinding.h"
#include "platform/input/InputBindingMask.h"

namespace engine {

class InputActionMap;
class InputSystem;

enum class InputActionType { Value, Button, PassThrough };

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

}  // namespace engine
