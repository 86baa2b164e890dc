#include "character/InfiniteRunnerCamera.h"

#include "character/Character.h"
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

}  // namespace Tarnwick
