#pragma once
// Keeps the far background a fixed distance ahead of the runner along Z:
// after the runner has moved each frame, and right after an origin shift.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class ObjectOffset : public engine::Component {
public:
    static engine::Ref<ObjectOffset> Get;

    engine::Ref<engine::SceneObject> playerTr;
    engine::Ref<engine::SceneObject> backgroundTr;
    float OffsetZ = 900.f;  // world units ahead of the runner
    engine::Vec3 InitialBgPos{0.f};

    void SetupBackgroundPosition();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    engine::Subscription m_ShiftSub;
};

}  // namespace Tarnwick
