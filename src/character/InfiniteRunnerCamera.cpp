#include "character/InfiniteRunnerCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "character/Character.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/SceneObject.h"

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
