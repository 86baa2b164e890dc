#pragma once
// A set of action maps with control schemes, a binding mask and a device
// list applied to all of them; read from an action description in JSON.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Devices.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputBindingMask.h"

namespace engine {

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
