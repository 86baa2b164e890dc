/*
 * Owns actions and finds them by name; an asset holds several maps and reaches the actions through
 * them.
 */
#pragma once
// A named group of actions, enabled and disabled together.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"

namespace engine {

class InputActionMap {
public:
    explicit InputActionMap(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }
    InputAction& AddAction(std::string name, InputActionType type = InputActionType::Value, bool initialStateCheck = false);
    // The first action added under that name, or null; AddAction does not reject duplicates.
    InputAction* FindAction(std::string_view name) const;
    std::span<const std::unique_ptr<InputAction>> Actions() const { return m_Actions; }
    void Enable();
    void Disable();
    bool Enabled() const;

private:
    std::string m_Name;
    // Held by pointer, so references from AddAction survive later additions.
    std::vector<std::unique_ptr<InputAction>> m_Actions;
};

}  // namespace engine
