// Stumbles, crashes and the revive: the stun clock and the pause of contacts
// after a stumble, the end of the run, and the blast that clears the track
// around a revived runner.

#include "character/Character.h"

#include <cstddef>

#include "character/CameraShake.h"
#include "character/CarryItems.h"
#include "character/StumbleFlash.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/Pool.h"
#include "platform/render/ParticleBurst.h"
#include "platform/services/Analytics.h"
#include "run/Constants.h"
#include "run/GameController.h"

namespace Tarnwick {

void Character::Stumble() {
    ++m_Stumbles;
    m_StumblePoseLeft = kStumblePose;
    // Stunned already: this second stumble is fatal, and the stumble's own
    // reaction still plays out on the way.
    if (IsStunned()) DeathPlayer();
    if (haveGuard) stumbleTime = 0.5f;
    StopAllRoutines();
    StartRoutine(CollisionPause());
    hitX = HitX::None;
    hitY = HitY::None;
    hitZ = HitZ::None;
    StumbleHitSound.PlayAt(Owner().Position());
    if (stumbleFlash) stumbleFlash->Flash(kCollisionPause);
    ShakeCurrentCamera();
}

engine::Routine Character::CollisionPause() {
    CheckCollisions = false;
    co_await engine::Seconds{kCollisionPause};
    CheckCollisions = true;
}

void Character::DeathPlayer() {
    engine::Log::Info("Player Dies Here");
    if (_haveboard) {
        // The board takes the blow. Clear what was hit head-on, or the
        // runner would stand against it for the rest of the board's time.
        if (m_CrashCollider) {
            engine::SceneObject& obj = m_CrashCollider->Owner();
            if (!obj.CompareTag(engine::Tags::Ground) && !obj.CompareTag(engine::Tags::Player)) {
                m_CrashCollider->SetEnabled(false);
                Clear(obj);
            }
        }
        return;
    }
    if (isDead) return;  // two fatal contacts in one frame end the run once
    engine::Analytics::LogEvent(Constants::Analytics::EVENT_PLAYER_DEAD, Constants::GetAnalyticsReport());
    isDead = true;
    ++m_Crashes;
    // The dead pose lies flat; stars over the empty air would only confuse.
    if (StunnedParticle) StunnedParticle->SetActive(false);
    if (GameController::Get) GameController::Get->EndGame();
    if (CarryItems::Get) CarryItems::Get->DisableAllItems();
    hitSoundEvent.PlayAt(Owner().Position());
}

void Character::ShakeCurrentCamera() {
    if (CameraShake::Get) CameraShake::Get->ShakeCamera(1.f);
}

void Character::CheckStunned() {
    if (StunnedParticle) {
        const bool stunned = IsStunned();
        if (StunnedParticle->ActiveSelf() != stunned) StunnedParticle->SetActive(stunned);
    }
}

void Character::SaveMe() {
    isDead = false;
    m_StumblePoseLeft = 0.f;  // the revived runner stands up, not mid-stagger
    stumbleTime = 5.f;  // not stunned: the next stumble only stuns
    if (expol) expol->Play();
    reviveSound.Play();
    BlastNeighbourItems();
    // A task, not a routine: a stumble's StopAllRoutines must not cancel it.
    StartTask(Revive());
}

engine::Routine Character::Revive() {
    co_await engine::WallClock{1.f, LifetimeToken()};
    if (GameController::Get) GameController::Get->StartGame(false);
}

void Character::Clear(engine::SceneObject& obstacle) {
    // Pooled content (a recycled segment) is switched off, and comes back
    // whole when its segment is reused; anything else is destroyed.
    if (obstacle.GetComponentInParent<engine::PoolDespawner>()) {
        obstacle.SetActive(false);
    } else {
        GetWorld().Destroy(obstacle);
    }
}

void Character::BlastNeighbourItems() {
    // The blast has to see everything around the runner, not the fixed
    // contact buffer's 10: a revival beside a train yard finds dozens.
    // Revivals are rare, so this list may grow once.
    m_Blast.resize(256);
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapSphere(Owner().Position(), kBlastRadius, BlastMask, m_Blast,
                                         engine::QueryTriggers::Collide);
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = m_Blast[static_cast<std::size_t>(i)];
        if (!c) continue;
        engine::SceneObject& obj = c->Owner();
        if (obj.CompareTag(engine::Tags::Ground) || obj.CompareTag(engine::Tags::Player)) continue;
        Clear(obj);
    }
    m_Blast.assign(m_Blast.size(), nullptr);
}

}  // namespace Tarnwick
