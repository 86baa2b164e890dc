#include "character/InfiniteRunnerCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "character/CameraMenuFraming.h"
#include "character/Character.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"

namespace Tarnwick {

void InfiniteRunnerCamera::PostPipelineStageCallback(engine::VirtualCamera& /*vcam*/, engine::CameraStage stage,
                                                     engine::CameraState& state, float dt) {
    if (stage != m_ApplyAfter) return;
    Character* runner = character ? character.Get() : Character::main.Get();
    if (!runner) return;
    const engine::Vec3 p = runner->Owner().Position();
    if (runner->IsGrounded) lastGroundPos = p.y;
    // A jetpack flight is the one time the camera rises with the runner:
    // the cruise lies far above any jump.
    const float h = runner->IsRolling() || runner->_haveJet ? p.y : lastGroundPos;
    const float aspect = engine::Application::ScreenHeight() > 0
                             ? static_cast<float>(engine::Application::ScreenWidth()) /
                                   static_cast<float>(engine::Application::ScreenHeight())
                             : 1.f;
    if (aspect > 1.f) state.fieldOfView = landscapeFieldOfView;
    engine::Vec3 pos = state.rawPosition;
    const float before = pos.x;
    pos.x = engine::SmoothDamp(pos.x, p.x + m_Offset.x, xPos, smoothTimeX, dt);
    const float halfWidth = std::abs(m_Offset.z) * std::tan(glm::radians(state.fieldOfView) * 0.5f) * aspect;
    const float maxLag = keepInView * halfWidth;
    const float held = std::clamp(pos.x, p.x + m_Offset.x - maxLag, p.x + m_Offset.x + maxLag);
    if (held != pos.x) {
        // Carry on from where the camera was held, at the speed it was held to.
        pos.x = held;
        if (dt > 0.f) xPos = (held - before) / dt;
    }
    pos.y = engine::SmoothDamp(pos.y, h + m_Offset.y, yPos, smoothTimeY, dt);
    pos.z = p.z + m_Offset.z;
    state.rawPosition = pos;
    // The runner is what this camera frames: a blend from or to another
    // camera that frames it too turns around it rather than past it.
    state.focus = engine::Vec3(p.x, h, p.z) + kRunnerFigureCentre;
    state.hasFocus = true;
}

void InfiniteRunnerCamera::OnEnable() {
    CameraExtension::OnEnable();
    m_OriginShift = engine::SegmentGenerator::OnOriginShift.Subscribe([this](engine::Vec3 d) { OnOriginShift(d); });
}

void InfiniteRunnerCamera::OnDisable() {
    m_OriginShift.Reset();
    CameraExtension::OnDisable();
}

void InfiniteRunnerCamera::OnOriginShift(engine::Vec3 delta) {
    // The remembered ground height is a world height and moves with the world.
    lastGroundPos -= delta.y;
    engine::VirtualCamera* vcam = Owner().GetComponent<engine::VirtualCamera>();
    // Cameras are exempt from the shift itself: a runner camera moves with
    // the runner it follows, keeping its smoothing state where it was.
    if (vcam) vcam->ForceCameraPosition(Owner().Position() - delta, Owner().Rotation());
    // Only the camera on screen speaks for the picture, so the system's
    // memory of earlier frames moves once, however many runner cameras exist.
    if (vcam && vcam->IsLive()) {
        if (engine::CameraSystem* system = engine::CameraSystem::Find(GetWorld())) system->ShiftOrigin(delta);
    }
}

InfiniteRunnerCamera& SetupGameplayCamera(engine::VirtualCamera& gameplay) {
    engine::SceneObject& obj = gameplay.Owner();
    gameplay.fieldOfView = kGameplayCameraFieldOfView;
    obj.SetRotation(glm::angleAxis(glm::radians(kGameplayCameraPitch), engine::Vec3(1.f, 0.f, 0.f)));
    if (!gameplay.Noise()) obj.AddComponent<engine::CameraNoise>();
    InfiniteRunnerCamera* ext = obj.GetComponent<InfiniteRunnerCamera>();
    if (!ext) ext = &obj.AddComponent<InfiniteRunnerCamera>();
    ext->m_Offset = kGameplayCameraOffset;
    return *ext;
}

}  // namespace Tarnwick
