// What the runner meets: the contact pass that classifies each touched
// collider and reacts (coins, bushes, stumbles, crashes, ramps), the watch
// for a runner held fast, and the sweep of coins left behind the camera.

#include "character/Character.h"

#include <algorithm>

#include "character/CoinContact.h"
#include "character/ContactClassifier.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tarnwick {

void Character::HandleContacts() {
    const engine::Bounds b = m_Controller->Bounds();
    const float skin = 2.f * m_Controller->skinWidth;
    const engine::Vec3 e = b.size * 0.5f + engine::Vec3(skin);
    // The classifiers measure against a box half the capsule's size, while
    // the query reaches the capsule's full size plus the skin: a contact is
    // found a little before the capsule touches, and classed by how it
    // meets the runner's core.
    RaycastBounds = engine::Bounds(b.center, e);
    if (!CheckCollisions) return;
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapBox(b.center, e, engine::Quat(1.f, 0.f, 0.f, 0.f), CollideMask, collidersHit,
                                      engine::QueryTriggers::Collide);
    bool onRamp = false;
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = collidersHit[static_cast<std::size_t>(i)];
        // Gone (collected, disabled or cleared earlier in this pass), or the
        // runner crashed on an earlier contact: a dead runner meets nothing more.
        if (!c || !c->IsActiveAndEnabled() || isDead) continue;
        engine::SceneObject& obj = c->Owner();
        if (CoinContact* coin = obj.GetComponent<CoinContact>()) {
            coin->ImEated();
            continue;
        }
        if (obj.CompareTag(engine::Tags::Bush)) {
            c->isTrigger = true;
            c->SetEnabled(false);
            Stumble();
            return;
        }
        hitX = GetHitX(*c);
        hitY = GetHitY(*c);
        hitZ = GetHitZ(*c);
        // Low ahead, or low and centred: the runner is stepping onto it or
        // standing on it. Only this contact is let go; what stands beyond it
        // (a wall right behind a low barrier) is still met, or a runner
        // perched on the barrier would stand against the wall for ever.
        if (hitY == HitY::Low && (hitZ == HitZ::Forward || (hitX == HitX::Mid && hitZ == HitZ::Mid))) continue;
        const bool edge = hitX == HitX::Left || hitX == HitX::Right;
        const bool ramp = obj.CompareTag(engine::Tags::Ramp);
        // One spring sound as the runner meets a ramp, not one a frame.
        if (ramp && !m_OnRamp) rampSound.PlayAt(Owner().Position());
        onRamp = onRamp || ramp;
        m_OnRamp = m_OnRamp || ramp;
        switch (hitZ) {
            case HitZ::Mid:
                if (hitY == HitY::Low && !IsRolling() && !ramp) break;
                if (edge) {
                    m_Side = LastSide;
                    Stumble();
                }
                break;
            case HitZ::Backward:
                if (edge) Stumble();
                break;
            case HitZ::Forward:
                if (edge) {
                    Stumble();
                } else if (hitY == HitY::UP || !ramp) {
                    m_CrashCollider = c;
                    DeathPlayer();
                    m_CrashCollider = nullptr;
                }
                break;
            case HitZ::None: break;
        }
    }
    m_OnRamp = onRamp;
}

HitX Character::GetHitX(const engine::Collider& collider) const {
    return ClassifyHitX(collider.Bounds(), RaycastBounds);
}

HitY Character::GetHitY(const engine::Collider& collider) const {
    return ClassifyHitY(collider.Bounds(), RaycastBounds);
}

HitZ Character::GetHitZ(const engine::Collider& collider) const {
    return ClassifyHitZ(collider.Bounds(), RaycastBounds);
}

void Character::ResetStallWatch() {
    m_StallWanted = m_StallMade = m_StallClock = 0.f;
}

void Character::WatchStall() {
    if (m_StallClock < kStallWindow) return;
    // Measured inside each move, so an origin shift or a placed runner is no
    // progress lost; sliding along a wall or up a ramp keeps well above this.
    const bool stalled = m_StallWanted > 0.f && m_StallMade < m_StallWanted * kStallShare;
    ResetStallWatch();
    if (!stalled || isDead) return;
    // Held against something no contact rule crashes on: treat it as the
    // head-on crash it is. The blocker is what stands just ahead, so a
    // hoverboard can clear it and ride on.
    engine::Log::Info("The runner is held back; that is a crash");
    const engine::Bounds b = m_Controller->Bounds();
    const engine::Vec3 half = b.size * 0.5f;
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapBox(b.center + engine::Vec3(0.f, 0.f, half.z + 0.5f), {half.x, half.y, 1.f},
                                      engine::Quat(1.f, 0.f, 0.f, 0.f), CollideMask, collidersHit,
                                      engine::QueryTriggers::Ignore);
    m_CrashCollider = nullptr;
    for (int i = 0; i < found && !m_CrashCollider; ++i) {
        engine::Collider* c = collidersHit[static_cast<std::size_t>(i)];
        if (c && c->IsActiveAndEnabled() && !c->Owner().GetComponent<CoinContact>()) m_CrashCollider = c;
    }
    DeathPlayer();
    m_CrashCollider = nullptr;
}

void Character::CleanupCoins() {
    const engine::CameraSystem* cameras = engine::CameraSystem::Find(GetWorld());
    if (!cameras) return;
    const float cameraZ = cameras->Output().FinalPosition().z;
    // Up to well above the jetpack's height: its sky coins have no segment
    // to take them back, and a sweep that ended at their height left every
    // one not collected out of its pool for the rest of the run (hundreds an
    // hour, and the frames slowed with them).
    const float top = std::max(40.f, JetY_value + 20.f);
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .BoxCast({0.f, (top - 40.f) * 0.5f, cameraZ - 5.f}, {40.f, (top + 40.f) * 0.5f, 0.5f},
                                   {0.f, 0.f, -1.f}, 2.5f, CoinsMask, CoinsDespawn, engine::QueryTriggers::Collide);
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = CoinsDespawn[static_cast<std::size_t>(i)].collider;
        if (c && c->IsActiveAndEnabled()) DespawnCoin(*c);
    }
    CoinsDespawn.fill(engine::RaycastHit{});
}

void Character::DespawnCoin(engine::Collider& collider) {
    if (CoinContact* coin = collider.Owner().GetComponent<CoinContact>()) coin->DespawnGO();
}

}  // namespace Tarnwick
