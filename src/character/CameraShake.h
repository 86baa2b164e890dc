#pragma once
// The one shake service (crashes, stumbles, the end of a run, which it
// hears from the run controller): raises the
// noise amplitude of a virtual camera for a while, then fades it out over one
// second. In development builds the Space key shakes the camera.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class CameraNoise;
class VirtualCamera;
}  // namespace engine

namespace Tarnwick {

class CameraShake : public engine::Component {
public:
    static engine::Ref<CameraShake> Get;

    // The camera on the same object, found at creation when the scene left it
    // empty; with none there the shake drives the live camera.
    engine::Ref<engine::VirtualCamera> virtualCamera;
    float ShakeIntensity = 1.f;  // noise amplitude gain during a shake
    float ShakeTimer = 0.2f;     // not used
    float timer = 0.f;           // seconds of shake left
    engine::Ref<engine::CameraNoise> _cmbcp;  // not used

    // Starts or restarts a shake of `shakeTime` seconds.
    void ShakeCamera(float shakeTime);
    // Starts the fade-out at once.
    void StopShake();
    bool IsShaking() const { return timer > 0.f; }
    // The noise stage the shake drives (one is added to the camera if it has none).
    engine::CameraNoise* Noise() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    engine::Routine FadeOut(engine::Ref<engine::CameraNoise> noise);
    engine::CameraNoise* ShakenNoise() const;
    // The noise this shake raised. The live camera may change before the
    // fade, and the fade must calm the one that shakes, or it shakes for good.
    engine::Ref<engine::CameraNoise> m_Shaken;
    engine::Subscription m_RunEndSub;
};

}  // namespace Tarnwick
