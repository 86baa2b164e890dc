#pragma once
// A pooled coin. The pool spawns it into a segment and takes it back when it
// is collected or left behind; its state is reset in the pool callbacks.
// It is collected once: `eat` guards the frame between its collection and
// its return, so a trigger contact and the runner's contact pass touching it
// in the same frame count one coin.

#include "character/CoinContact.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/pool/Pool.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Tarnwick {

class CoinPull;
class PickupRotate;

class Coin : public engine::Component, public engine::PoolListener, public CoinContact {
public:
    static float pullSpeed;        // not used by coins
    bool playerPull = false;       // the magnet pulls this coin
    engine::Ref<engine::SceneObject> pivot;  // first child: the visual that moves during a pull
    engine::Ref<engine::Collider> _collider;
    bool eat = false;
    engine::Ref<engine::SceneObject> parentPool;
    engine::Ref<engine::PoolDespawner> Despawner;
    engine::Vec3 localPivotStartPos{0.f};
    engine::Ref<PickupRotate> pickupRotate;
    float timeCounter = 0.f;  // seconds of pull so far

    // Counts the coin (once) and returns it to the pool.
    void ImEated() override;
    // Returns the coin to its pool at once without counting it.
    void DespawnGO() override;
    bool IsPulled() const override { return playerPull; }
    // The magnet's pull: the pivot closes on the runner within a second.
    void StartPull() override;
    // One frame of the magnet's pull (the coin's CoinPull runs it while it lasts).
    void PullStep();
    void OnSpawn(engine::Pool& pool) override;
    void OnDespawn() override { Despaw(); }
    void Despaw();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<CoinPull> m_Pull;
};

// Runs a coin's pull every frame while the magnet pulls it, and is off the
// rest of the time, so the hundreds of coins on the track cost no frame work.
class CoinPull : public engine::Component {
public:
    engine::Ref<Coin> coin;

protected:
    void OnUpdate() override;
};

// The pool template "Coin": the coin, its trigger, its spinning pivot.
engine::SceneObject& BuildCoinObject(engine::SceneObject* parent);
// Adds the track's pooled templates ("Coin") to a pool, `prewarm` coins ahead.
void AddTrackTemplates(engine::Pool& pool, int prewarm);

}  // namespace Tarnwick
