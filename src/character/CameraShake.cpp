/*
 * Carries one noise amplitude through a shake: ShakeCamera raises it and sets a countdown,
 * OnUpdate runs the countdown down, and FadeOut lowers the amplitude over the following frames.
 * m_Shaken ties these steps together, so the fade reaches the noise that was raised even when
 * another camera has gone live since.
 */
#include "character/CameraShake.h"

#include <algorithm>

#include "platform/camera/CameraNoise.h"
#include "platform/core/DisplaySettings.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "run/GameController.h"

namespace Tarnwick {

engine::Ref<CameraShake> CameraShake::Get;

void CameraShake::OnCreate() {
    Get = this;
    if (!virtualCamera) virtualCamera = Owner().GetComponent<engine::VirtualCamera>();
    // The run controller must already exist here, since this is the one place that subscribes to
    // it.
    if (GameController::Get) m_RunEndSub = GameController::Get->OnRunEnded.Subscribe([this] { ShakeCamera(1.f); });
}

void CameraShake::OnDestroy() {
    m_RunEndSub.Reset();
    // Cleared only while it still points here, so a newer instance keeps its place.
    if (Get.Get() == this) Get.Reset();
}

engine::CameraNoise* CameraShake::Noise() const {
    engine::VirtualCamera* cam = virtualCamera.Get();
    if (!cam) {
        // Not on a camera: shake whichever camera is live.
        const engine::CameraSystem* system = engine::CameraSystem::Find(GetWorld());
        cam = system ? system->LiveCamera() : nullptr;
    }
    if (!cam) return nullptr;
    if (engine::CameraNoise* noise = cam->Noise()) return noise;
    return &cam->Owner().AddComponent<engine::CameraNoise>();
}

// With no raised noise on record, or once that noise is gone, this falls back to the camera in use
// now.
engine::CameraNoise* CameraShake::ShakenNoise() const { return m_Shaken ? m_Shaken.Get() : Noise(); }

void CameraShake::ShakeCamera(float shakeTime) {
    // Reduced motion: the crash is told by sound and the runner's fall alone.
    if (engine::Display::Get().reduceMotion) return;
    engine::CameraNoise* noise = Noise();
    // The live camera changed since the last shake: calm the old one too,
    // with a fade, since a blend may still show it.
    if (engine::CameraNoise* old = m_Shaken.Get(); old && old != noise) StartRoutine(FadeOut(old));
    m_Shaken = noise;
    if (noise) noise->m_AmplitudeGain = ShakeIntensity;
    // A new call replaces the time left instead of adding to it: asking for 1 s with 0.4 s left
    // gives 1 s.
    timer = shakeTime;
}

void CameraShake::StopShake() {
    StartRoutine(FadeOut(ShakenNoise()));
    timer = 0.f;
}

void CameraShake::OnUpdate() {
    if (engine::Application::IsDevelopmentBuild()) {
        if (const engine::InputSystem* input = engine::InputSystem::Find(GetWorld());
            input && input->GetKeyboard().WasPressedThisFrame(engine::Key::Space)) {
            ShakeCamera(1.f);
        }
    }
    if (timer > 0.f) {
        timer -= engine::Time::DeltaTime();
        // The fade starts once, on the frame the countdown runs out; the outer test then skips
        // this until another shake sets the timer.
        if (timer <= 0.f) {
            StartRoutine(FadeOut(ShakenNoise()));
            timer = 0.f;
        }
    }
}

engine::Routine CameraShake::FadeOut(engine::Ref<engine::CameraNoise> noise) {
    if (!noise) co_return;
    const float start = noise->m_AmplitudeGain;
    const float end = 0.f;
    const float duration = 1.f;
    float elapsed = 0.f;
    while (elapsed < duration) {
        // The noise may be destroyed while the routine waits, so the reference is tested again on
        // each pass.
        if (!noise) co_return;
        // From a gain of 1, a quarter of a second into the fade gives 0.75.
        noise->m_AmplitudeGain = start + (end - start) * std::min(elapsed / duration, 1.f);
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
    }
    // The loop stops before it writes the final step, so the exact zero is set here.
    if (noise) noise->m_AmplitudeGain = 0.f;
}

}  // namespace Tarnwick
