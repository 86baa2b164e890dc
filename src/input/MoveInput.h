#pragma once
// The runner's directional input: a two-axis "Move" action fed by the
// player's keys for the four moves (arrows and WASD unless remapped), the
// game pad's buttons for them (the D-pad) and its left stick. Each push is one
// command: every key and D-pad button is a binding of its own, and the stick
// is snapped to one of four directions past a dead zone, so holding a
// direction or pressing a second one never repeats the first.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class InputAction;
class InputActionAsset;
struct InputActionContext;
}  // namespace engine

namespace Tarnwick {

class Character;
struct AccessValues;

class MoveInput : public engine::Component {
public:
    MoveInput();
    ~MoveInput() override;

    engine::Ref<Character> character;  // empty: the scene's runner (Character::main)

    // The action description (JSON) for the default bindings, and for a
    // player's own; unknown key or button names are left out.
    static std::string Description();
    static std::string DescriptionFor(const AccessValues& values);
    engine::InputAction* MoveAction() const { return m_Move; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Forward(const engine::InputActionContext& context);
    void Rebuild();

    std::unique_ptr<engine::InputActionAsset> m_Controls;
    engine::InputAction* m_Move = nullptr;
    engine::Subscription m_Performed;
    engine::Subscription m_Canceled;
    engine::Subscription m_AccessChanged;
    std::string m_Description;
};

}  // namespace Tarnwick
