#pragma once
// Shakes the live gameplay camera for a while (crashes, stumbles, the end of a run).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Tarnwick {

class CameraShake : public engine::Component {
public:
    static engine::Ref<CameraShake> Get;

    void ShakeCamera(float shakeTime);
    bool IsShaking() const { return m_ShakeLeft > 0.f; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    float m_ShakeLeft = 0.f;
};

}  // namespace Tarnwick
