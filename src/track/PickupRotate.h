#pragma once
// Spins a coin or pickup while it is in view: the angle follows game time
// and the object's Z where it was placed, so neighbouring coins along the
// track turn out of step, as a wave.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class VisibleObject;

class PickupRotate : public engine::Component {
public:
    enum class Rotate { x = 0, y = 1, z = 2 };
    Rotate rotate = Rotate::y;
    engine::Ref<engine::SceneObject> target;  // what spins
    float speed = 180.f;                      // degrees per second
    float rotatePhase = 0.9f;                 // degrees of phase per unit of world Z
    float z = 0.f;                            // world Z at activation

    void OnActivate();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Subscription m_Visibility;
    bool m_HasVisibility = false;
    engine::Ref<VisibleObject> m_Visible;  // found once: a coin is activated every time it is laid
};

}  // namespace Tarnwick
