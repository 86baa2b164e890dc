#include "content/Coin.h"

#include "art/Art.h"
#include "art/Spinner.h"
#include "character/Character.h"
#include "persistence/Compute.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/ParticleBurst.h"
#include "run/GameController.h"
#include "track/CharacterPickupParticles.h"
#include "track/ContentRules.h"
#include "track/PickupRotate.h"
#include "track/VisibleObject.h"

namespace Tarnwick {

float Coin::pullSpeed = 150.f;

namespace {
// The coin's visual rides this high over the surface it lies on.
constexpr float kPivotHeight = 4.f;
}  // namespace

void Coin::OnCreate() {
    if (Owner().ChildCount() > 0) {
        pivot = Owner().Child(0);
        // The pivot's resting place, which a pull moves it away from; OnSpawn and Despaw put it
        // back.
        localPivotStartPos = pivot->LocalPosition();
    }
    Despawner = Owner().GetComponent<engine::PoolDespawner>();
    pickupRotate = Owner().GetComponent<PickupRotate>();
    _collider = Owner().GetComponent<engine::Collider>();
    if (_collider) _collider->isTrigger = true;
    m_Pull = Owner().GetComponent<CoinPull>();
    if (m_Pull) m_Pull->coin = this;
}

void Coin::OnEnable() { timeCounter = 0.f; }

// A reused coin still carries the state of its last life, so the pull, the `eat` flag and the
// collider, which the magnet's ray mode turns off, are all set afresh.
void Coin::OnSpawn(engine::Pool& pool) {
    parentPool = pool.Owner();
    playerPull = false;
    if (_collider) {
        _collider->SetEnabled(true);
        _collider->isTrigger = true;
    }
    if (pivot) pivot->SetLocalPosition(localPivotStartPos);
    eat = false;
    if (pickupRotate) pickupRotate->OnActivate();
}

void Coin::Despaw() {
    if (parentPool && !parentPool->IsDestroying()) Owner().SetParent(parentPool.Get(), false);
    if (pivot) pivot->SetLocalPosition(localPivotStartPos);
    // Comes after the reparenting, so the zero is measured from the pool's object.
    Owner().SetLocalPosition(engine::Vec3(0.f));
    playerPull = false;
}

void Coin::ImEated() {
    playerPull = false;
    if (!eat) {
        timeCounter = 0.f;
        eat = true;
        if (Character* runner = Character::main.Get()) {
            if (runner->CollectParticle) runner->CollectParticle->Play();
            if (runner->characterPickupParticles) runner->characterPickupParticles->PickedupCoin(Owner());
        }
        if (GameController* game = GameController::Get.Get()) {
            // The double-coin power-up makes each coin count twice.
            game->CoinGameplay += GameController::multiple;
            game->OnCoinsChanged.Invoke(game->CoinGameplay);
        }
    }
    // Outside the `eat` check, so a repeated call still returns the coin though it pays nothing
    // more.
    DespawnGO();
}

void Coin::DespawnGO() {
    playerPull = false;
    timeCounter = 0.f;
    if (Despawner) {
        Despawner->Despawn();
    } else {
        Owner().SetActive(false);
    }
}

void Coin::StartPull() {
    playerPull = true;
    timeCounter = 0.f;
    if (m_Pull) m_Pull->SetEnabled(true);
}

void CoinPull::OnUpdate() {
    if (coin) coin->PullStep();
    // Tested after the step, because PullStep may have just collected the coin and cleared
    // `playerPull`.
    if (!coin || !coin->playerPull) SetEnabled(false);
}

void Coin::PullStep() {
    if (!playerPull || !pivot) return;
    Character* runner = Character::main.Get();
    if (!runner) return;
    // The runner's position is its feet: the coin flies at its middle, the
    // height it rests at, or it would sink into the track on the way.
    const engine::Vec3 to = runner->Owner().Position() + engine::Vec3(0.f, kPivotHeight, 0.f);
    pivot->SetPosition(Compute::Lerp(pivot->Position(), to, 1.f, timeCounter));
    if (const engine::CharacterController* mover = runner->controller()) {
        const engine::Bounds b = mover->Bounds();
        // A cube of edge 3 around the pivot.
        if (engine::Bounds(pivot->Position(), engine::Vec3(3.f)).Intersects(b)) ImEated();
    }
}

void Coin::OnTriggerEnter(engine::Collider& other) {
    if (!eat && other.Owner().CompareTag(engine::Tags::Player)) ImEated();
}

engine::SceneObject& BuildCoinObject(engine::SceneObject* parent) {
    engine::World& world = engine::World::Current();
    const ContentRule& rule = RuleFor(ContentClass::Coin);
    engine::SceneObject& coin = world.CreateObject("Coin", parent);
    coin.SetLayer(rule.layer);
    coin.SetTag(rule.tag);
    // The pivot lifts the visual to the height of a runner's middle; the coin's
    // own position is the surface it rests on.
    engine::SceneObject& pivotObj = world.CreateObject("Pivot", &coin);
    pivotObj.SetLocalPosition({0.f, kPivotHeight, 0.f});
    Art::BuildCoin(pivotObj);
    // The wave spin below turns the coin; the art's own spinner would turn it twice.
    if (auto* spinner = pivotObj.GetComponentInChildren<Art::Spinner>(true)) spinner->SetEnabled(false);
    pivotObj.AddComponent<VisibleObject>();
    auto& box = coin.AddComponent<engine::BoxCollider>();
    box.center = {0.f, 4.f, 0.f};
    box.size = {5.f, 5.f, 2.f};
    box.isTrigger = rule.trigger;
    auto& spin = coin.AddComponent<PickupRotate>();
    spin.target = pivotObj;
    coin.AddComponent<Coin>();
    coin.AddComponent<CoinPull>().SetEnabled(false);
    return coin;
}

void AddTrackTemplates(engine::Pool& pool, int prewarm) {
    // Spawners ask for the template by this name, as JetpackCoins does through `coinTemplate`.
    pool.AddTemplate("Coin", [](engine::SceneObject* parent) -> engine::SceneObject& { return BuildCoinObject(parent); },
                     prewarm);
}

}  // namespace Tarnwick
