#include "character/CameraShake.h"

#include "platform/core/Time.h"

namespace Tarnwick {

engine::Ref<CameraShake> CameraShake::Get;

void CameraShake::OnCreate() { Get = this; }

void CameraShake::OnDestroy() {
    if (Get.Get() == this) Get.Reset();
}

void CameraShake::ShakeCamera(float shakeTime) {
    if (shakeTime > m_ShakeLeft) m_ShakeLeft = shakeTime;
}

void CameraShake::OnUpdate() {
    if (m_ShakeLeft > 0.f) m_ShakeLeft -= engine::Time::UnscaledDeltaTime();
}

}  // namespace Tarnwick
