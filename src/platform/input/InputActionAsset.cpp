/*
 * Owns the action maps and passes enabling, lookup and binding filters down to their actions.
 */
#include "platform/input/InputActionAsset.h"

#include <algorithm>

namespace engine {

InputActionMap& InputActionAsset::AddMap(std::string name) {
    m_Maps.push_back(std::make_unique<InputActionMap>(std::move(name)));
    return *m_Maps.back();
}

InputActionMap* InputActionAsset::FindMap(std::string_view name) const {
    for (const auto& m : m_Maps) {
        if (m->Name() == name) return m.get();
    }
    return nullptr;
}

// Splits at the first slash: "a/b/c" looks for action "b/c" in map "a". A path with a slash never
// falls back to searching the other maps.
InputAction* InputActionAsset::FindAction(std::string_view path) const {
    const auto slash = path.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindMap(path.substr(0, slash));
        return map ? map->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : m_Maps) {
        if (InputAction* a = m->FindAction(path)) return a;
    }
    return nullptr;
}

std::vector<InputAction*> InputActionAsset::Actions() const {
    std::vector<InputAction*> out;
    for (const auto& m : m_Maps) {
        for (const auto& a : m->Actions()) out.push_back(a.get());
    }
    return out;
}

void InputActionAsset::Enable() {
    for (auto& m : m_Maps) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : m_Maps) m->Disable();
}

// An asset without maps reports false, as does one holding a map without actions.
bool InputActionAsset::Enabled() const {
    return !m_Maps.empty() && std::all_of(m_Maps.begin(), m_Maps.end(), [](const auto& m) { return m->Enabled(); });
}

// Destroys the maps and their actions, so pointers from FindMap, FindAction and Actions dangle
// afterwards. The mask and device list stay set.
void InputActionAsset::Dispose() {
    Disable();
    m_Maps.clear();
    controlSchemes.clear();
}

void InputActionAsset::SetBindingMask(std::optional<InputBindingMask> mask) {
    m_BindingMask = std::move(mask);
    ApplyMask();
}

void InputActionAsset::SetDevices(std::optional<std::vector<DeviceKind>> devices) {
    m_Devices = std::move(devices);
    ApplyMask();
}

// Parts start out active, so those added after a setter ran are unfiltered until the next
// SetBindingMask or SetDevices.
void InputActionAsset::ApplyMask() {
    for (auto& m : m_Maps) {
        for (auto& a : m->Actions()) a->ApplyBindingMask(m_BindingMask, m_Devices);
    }
}

}  // namespace engine
