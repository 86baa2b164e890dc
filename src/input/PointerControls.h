#pragma once
// The pointer action set, built from its embedded action description: the
// map `pointer` with the value action `point`, fed through the "PointerInput"
// composite by the mouse and pen ("Mouse", "Pen") and by touches 0 to 4
// ("Touch").

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/input/InputActionAsset.h"

class PointerControls {
public:
    PointerControls();
    ~PointerControls();
    PointerControls(const PointerControls&) = delete;
    PointerControls& operator=(const PointerControls&) = delete;

    static const char* Description();  // the embedded action description (JSON)

    engine::InputActionAsset& asset() { return *m_Asset; }
    void Enable();
    void Disable();
    bool Enabled() const;
    // Disables the actions and drops them; `pointer.point` is null afterwards.
    void Dispose();

    // Empty: every binding is active; otherwise only the listed groups.
    const std::optional<engine::InputBindingMask>& bindingMask() const;
    void SetBindingMask(std::optional<engine::InputBindingMask> mask);
    const std::optional<std::vector<engine::DeviceKind>>& devices() const;
    void SetDevices(std::optional<std::vector<engine::DeviceKind>> devices);
    std::span<const engine::InputControlScheme> controlSchemes() const;
    std::vector<engine::InputAction*> Actions() const;

    struct PointerActions {
        engine::InputActionMap* map = nullptr;
        engine::InputAction* point = nullptr;
        void Enable();
        void Disable();
        bool enabled() const;
    } pointer;

private:
    std::unique_ptr<engine::InputActionAsset> m_Asset;
};
