#pragma once
// A plain follow camera: keeps a fixed offset from a target, smoothing only
// the height toward the ground under the target, and moves back with the
// floating origin. Put it on a root the origin shift leaves alone
// (engine::OriginShiftExempt), since it moves itself on a shift.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    engine::Vec3 offset{0.f};  // the camera's own position before the first frame
    float y = 0.f;             // smoothed ground height
    float speedFollow = 5.f;   // per second

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    engine::Subscription m_OriginShift;
};

}  // namespace Tarnwick
