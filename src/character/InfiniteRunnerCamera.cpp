#include "character/InfiniteRunnerCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "character/Character.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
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
    const float h = runner->IsRolling() ? p.y : lastGroundPos;
    engine::Vec3 pos = state.rawPosition;
    pos.x = engine::SmoothDamp(pos.x, p.x + m_Offset.x, xPos, smoothTimeX, dt);
    pos.y = engine::SmoothDamp(pos.y, h + m_Offset.y, yPos, smoothTimeY, dt);
    pos.z = p.z + m_Offset.z;
    state.rawPosition = pos;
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
    // Only the camera on screen speaks for the picture, so the system's
    // memory of earlier frames moves once, however many runner cameras exist.
    const engine::VirtualCamera* vcam = Owner().GetComponent<engine::VirtualCamera>();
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
