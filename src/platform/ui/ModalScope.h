#pragma once
// A dialog that keeps the selection to itself while it is up: on a scope
// that is active, the event system selects nothing outside it, arrows and
// the D-pad move only between its controls, and a selection left outside
// (the control that opened it, a screen's own first choice) moves onto its
// first control. When it closes, the control selected before it opened gets
// the selection back if it can still take it. Scopes stack: the one enabled
// last is the one in force.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class SceneObject;
class Selectable;

class ModalScope : public Component {
public:
    Ref<SceneObject> firstSelected;  // chosen on opening; else its first usable control

    // True while no scope is in force or `object` lies inside the one in force.
    static bool Allows(const World& world, const SceneObject* object);
    // The scope in force in `world`, or null.
    static ModalScope* Top(const World& world);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Claim();
    SceneObject* FirstChoice();
    Ref<SceneObject> m_Before;
    std::vector<Selectable*> m_Controls;
};

}  // namespace engine
