/*
 * Owns a list of actions and forwards enabling and disabling to each of them in the order they
 * were added.
 */
#include "platform/input/InputActionMap.h"

#include <algorithm>

namespace engine {

InputAction& InputActionMap::AddAction(std::string name, InputActionType type, bool initialStateCheck) {
    m_Actions.push_back(std::make_unique<InputAction>(std::move(name), type, initialStateCheck));
    // The back pointer needs the map to stay at one address; InputActionAsset holds its maps by
    // unique_ptr.
    m_Actions.back()->m_Map = this;
    return *m_Actions.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : m_Actions) {
        if (a->Name() == name) return a.get();
    }
    return nullptr;
}

void InputActionMap::Enable() {
    for (auto& a : m_Actions) a->Enable();
}

void InputActionMap::Disable() {
    for (auto& a : m_Actions) a->Disable();
}

// False for a map without actions.
bool InputActionMap::Enabled() const {
    return !m_Actions.empty() && std::all_of(m_Actions.begin(), m_Actions.end(), [](const auto& a) { return a->Enabled(); });
}

}  // namespace engine
