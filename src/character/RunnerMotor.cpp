// The runner's motor: lanes from the command flags, its own gravity, the
// forward move at the run's speed, jumps, rolls and the capsule's size.

#include "character/Character.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "run/GameController.h"

namespace Tarnwick {

void Character::HandleInput() {
    const SIDE old = m_Side;
    SIDE next = old;
    if (MoveLeft) {
        if (old == SIDE::Right) next = SIDE::Mid;
        else if (old == SIDE::Mid) next = SIDE::Left;
    } else if (MoveRight) {
        if (old == SIDE::Left) next = SIDE::Mid;
        else if (old == SIDE::Mid) next = SIDE::Right;
    }
    if (next != old) {
        WoshSE.Play();
        LastSide = old;
        m_Side = next;
    }
}

void Character::ApplyGravity() {
    if (!UseGravity) return;
    const bool grounded = m_Controller->IsGrounded();
    if (verticalSpeed <= 0.f && grounded) {
        verticalSpeed = 0.f;
        if (isJumping || isFalling) {
            isJumping = false;
            isFalling = false;
        }
    }
    verticalSpeed -= gravity * engine::Time::DeltaTime();
    if (!grounded && !isFalling && verticalSpeed < verticalFallSpeedLimit && !IsRolling()) isFalling = true;
    const engine::Vec3 p = Owner().Position();
    if (p.y < 0.f) {
        m_Controller->SetEnabled(false);
        Owner().SetPosition({p.x, 0.f, p.z});
        m_Controller->SetEnabled(true);
        SyncPhysics();
    }
}

void Character::MoveForward(engine::Vec3& displacement) {
    const float dt = engine::Time::DeltaTime();
    const engine::Vec3 p = Owner().Position();
    displacement.x = engine::SmoothDamp(p.x, NewXPos, XVel, DodgeTime, dt) - p.x;
    displacement.y = verticalSpeed * dt;
    const GameController* game = GameController::Get.Get();
    displacement.z = (!isDead && game && game->InGame) ? GameController::GameSpeed * dt : 0.f;
    stumbleTime = engine::MoveTowards(stumbleTime, 50.f, dt * (stumbleTime < kStunnedBelow ? 0.1f : 0.2f));
    if (_haveJet) {
        // Once per flight: a line every frame would drown the log and
        // allocate in a frame that otherwise allocates nothing.
        if (!m_JetLogged) engine::Log::Info("Jetpack working");
        m_JetLogged = true;
        verticalSpeed = engine::SmoothDamp(verticalSpeed, JetY_value, refYSmoothDamp, 1.f, dt);
        displacement.y = verticalSpeed - p.y;
    }
    m_Controller->Move(displacement);
    SyncPhysics();
    IsGrounded = m_Controller->IsGrounded();
    engine::Vec3 after = Owner().Position();
    m_StallWanted += displacement.z;
    m_StallMade += after.z - p.z;
    m_StallClock += dt;
    if (isDead) {
        // A train driving by itself would otherwise shove the fallen runner
        // back along the track (the mover pushes the capsule out of whatever
        // runs into it), taking the distance and the revive spot with it.
        // The ground may stop a fall, and nothing may lift or shove it.
        const float wanted = p.y + displacement.y;
        after = {p.x + displacement.x, std::min(after.y, std::max(p.y, wanted)), p.z};
        Owner().SetPosition(after);
        SyncPhysics();
    }
    if (after.y < 0.f) Owner().SetPosition({after.x, 0.f, after.z});
}

void Character::HandleGround() {
    IsGrounded = m_Controller->IsGrounded();
    if (IsGrounded) verticalSpeed = 0.f;
}

float Character::CalculateJumpVerticalSpeed(float jumpHeightValue) const {
    return std::sqrt(2.f * jumpHeightValue * gravity);
}

void Character::Jump() {
    if (!UseGravity || _haveJet || !IsGrounded || !MoveUp) return;
    // Super sneakers jump to the height their coin arcs are laid out for.
    const float v = CalculateJumpVerticalSpeed(_haveSneaker ? JumpHeightSuperSneakers : JumpHeightNormal);
    jumpHeight = v;
    verticalSpeed = v;
    inJump = true;
    jumpSound.Play();
    jumpPosition = Owner().Position();
}

void Character::Roll() {
    if (_haveJet) return;
    RollCounter -= engine::Time::DeltaTime();
    if ((RollCounter <= 0.f && IsRolling()) || inJump) {
        InRoll = false;
        ResizeCollider(m_OriginalHeight);
        RollCounter = 0.f;
    }
    if (MoveDown) {
        WoshSE.PlayAt(Owner().Position());
        rollSound.Play();
        RollCounter = 1.5f;
        inJump = false;
        InRoll = true;
        // Rolling in the air drops the runner fast; before any jump the take-off speed is 0.
        verticalSpeed = -std::sqrt(2.f * jumpHeight * gravity);
        ResizeCollider(m_OriginalHeight * kRollHeightShare);
    }
}

void Character::UpdateCapsule() {
    if (!CapsuleGO || !m_Controller) return;
    CapsuleGO->SetLocalPosition(m_Controller->center);
    // The roll pose of the animation shows the roll; the visual keeps its
    // scale so the runner's model is never turned inside out.
    CapsuleGO->SetLocalScale(capsuleStartScale);
}

void Character::ResizeCollider(float newHeight) {
    if (!m_Controller) return;
    const float old = m_Controller->height;
    m_Controller->height = newHeight;
    m_Controller->center.y += (newHeight - old) / 2.f;
}

float Character::JumpLength(float speedValue, float jumpHeightValue) const {
    return 2.f * speedValue * std::sqrt(2.f * jumpHeightValue * gravity) / gravity;
}

}  // namespace Tarnwick
