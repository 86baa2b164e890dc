/*
 * Looks for coins on each physics step and starts their pull; the flight and the collecting are
 * the coin's own work. OnFixedUpdate picks one of two searches by `_type`, and neither runs
 * without a living runner. Both take only coins ahead of the runner in Z and count the pulls they
 * start in `m_Pulls`.
 */
#include "character/MagnetCollector.h"

#include "character/Character.h"
#include "character/CoinContact.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace Tarnwick {

void MagnetCollector::OnStart() {
    thisTr = &Owner();
    powerupMesh = Owner();
    array.fill(nullptr);
}

void MagnetCollector::OnFixedUpdate() {
    const Character* runner = characterController ? characterController.Get() : Character::main.Get();
    if (!runner || runner->isDead) return;
    if (_type == ColliderType::Sphere) {
        CollectSphere(*runner);
    } else {
        CollectRay(*runner);
    }
}

void MagnetCollector::CollectSphere(const Character& runner) {
    const engine::Vec3 at = runner.Owner().Position();
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapSphere(Owner().Position(), radius, CoinsLayerMask, array,
                                         engine::QueryTriggers::Collide);
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = array[static_cast<std::size_t>(i)];
        CoinContact* coin = c ? c->Owner().GetComponent<CoinContact>() : nullptr;
        if (!coin) continue;
        const engine::Vec3 p = c->Owner().Position();
        // In flight the magnet leaves the coins on the ground below alone.
        if (p.y < at.y - 2.f && runner._haveJet) break;
        // A coin already under way is passed over, since StartPull would set its pull timer back
        // to zero on each step.
        if (p.z > at.z && !coin->IsPulled()) {
            coin->StartPull();
            ++m_Pulls;
        }
    }
    // Drops the pointers, so `array` holds no collider between steps.
    array.fill(nullptr);
}

void MagnetCollector::CollectRay(const Character& runner) {
    if (runner.IsGrounded) return;
    if (!engine::PhysicsWorld::Of(GetWorld())
             .Raycast(Owner().Position(), {0.f, -1.f, 0.f}, verticalLength, CoinsLayerMask, hit,
                      engine::QueryTriggers::Collide)) {
        return;
    }
    engine::Collider* c = hit.collider;
    if (runner._haveJet || !c || !c->Enabled()) return;
    CoinContact* coin = c->Owner().GetComponent<CoinContact>();
    if (!coin || c->Owner().Position().z <= runner.Owner().Position().z) return;
    // The check above refuses a disabled collider, so the ray starts this pull once. The pull
    // itself ends by a bounds test, and Coin::OnSpawn turns the collider on again.
    c->SetEnabled(false);
    coin->StartPull();
    ++m_Pulls;
}

}  // namespace Tarnwick
