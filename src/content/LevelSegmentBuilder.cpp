#include "content/LevelSegmentBuilder.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "content/CoinSpawners.h"
#include "content/Items.h"
#include "track/Mirror.h"
#include "content/MovingTrain.h"
#include "track/RandomizeOffset.h"
#include "track/Selector.h"

namespace Tarnwick {

engine::Ref<engine::Pool> LevelSegmentBuilder::_GlobalPool;

engine::Pool* LevelSegmentBuilder::GlobalPool() {
    engine::Pool* pool = _GlobalPool.Get();
    if (!pool || pool->IsDestroying()) {
        pool = engine::Pool::Find("GlobalPool");
        _GlobalPool = pool;
    }
    return pool;
}

void LevelSegmentBuilder::OnCreate() {}

void LevelSegmentBuilder::Snapshot() {
    // The state after the creation hooks (variant groups have chosen, spawn
    // points hidden their pickups) and before anything of the run touched it.
    std::vector<engine::SceneObject*> stack{&Owner()};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        m_Objects.push_back({engine::Ref<engine::SceneObject>(o), o->LocalPosition(), o->ActiveSelf()});
        for (const auto& c : o->Components()) {
            if (auto* col = dynamic_cast<engine::Collider*>(c.get())) {
                m_Colliders.push_back({engine::Ref<engine::Collider>(col), col->Enabled(), col->isTrigger});
            }
        }
        for (engine::SceneObject* child : o->Children()) stack.push_back(child);
    }
}

void LevelSegmentBuilder::OnStart() {
    if (!m_BuildStarted) StartBuild();
}

void LevelSegmentBuilder::OnSpawn(engine::Pool&) {
    if (!m_BuildStarted) StartBuild();
}

void LevelSegmentBuilder::OnDespawn() {
    ++m_Arming;  // a build still waiting for its frames gives up
    m_BuildStarted = false;
    m_Built = false;
    Restore();
}

void LevelSegmentBuilder::Restore() {
    // Coins go back to the pool before the objects they lie on are reset.
    m_Spawned.clear();
    Owner().GetComponentsInChildren(m_Spawned, true);
    for (engine::PoolDespawner* d : m_Spawned) {
        if (&d->Owner() != &Owner() && d->IsSpawned()) d->Despawn();
    }
    m_Spawned.clear();
    for (const ObjectState& s : m_Objects) {
        if (!s.object || s.object->IsDestroying()) continue;
        s.object->SetLocalPosition(s.localPosition);
        if (s.object.Get() != &Owner()) s.object->SetActive(s.active);
    }
    for (const ColliderState& s : m_Colliders) {
        if (!s.collider || s.collider->IsDestroying()) continue;
        s.collider->isTrigger = s.trigger;
        s.collider->SetEnabled(s.enabled);
    }
    std::vector<Items*>* none = nullptr;
    (void)none;
}

void LevelSegmentBuilder::StartBuild() {
    if (m_Objects.empty()) Snapshot();
    m_BuildStarted = true;
    ++m_Builds;
    GetWorld().StartGlobalRoutine(Build(engine::Ref<LevelSegmentBuilder>(this), m_Arming));
}

engine::Routine LevelSegmentBuilder::Build(engine::Ref<LevelSegmentBuilder> self, int arming) {
    // A segment made in the application's very first frame waits for the
    // scene around it to settle.
    const int waits = engine::Time::FrameCount() == 0 ? 6 : 1;
    for (int i = 0; i < waits; ++i) co_await engine::NextFrame{};
    if (!self || self->IsDestroying()) co_await engine::NextFrame{};
    if (!self || self->IsDestroying() || self->m_Arming != arming) co_return;
    LevelSegmentBuilder& b = *self;
    ++s_BuildSteps;

    b.m_Randomizers.clear();
    b.Owner().GetComponentsInChildren(b.m_Randomizers);
    for (Randomizer* r : b.m_Randomizers) r->PerformSelection();
    co_await engine::NextFrame{};
    if (!self || self->IsDestroying() || self->m_Arming != arming) co_return;
    ++s_BuildSteps;

    b.m_Mirrors.clear();
    b.Owner().GetComponentsInChildren(b.m_Mirrors);
    for (Mirror* m : b.m_Mirrors) m->OnActivate();
    b.m_Offsets.clear();
    b.Owner().GetComponentsInChildren(b.m_Offsets);
    for (RandomizeOffset* o : b.m_Offsets) o->ChooseRandomOffset();
    for (Randomizer* r : b.m_Randomizers) {
        if (!r->IsDestroying()) r->PerformSelection();
    }
    b.Fill();
    b.m_Randomizers.clear();
    b.m_Built = true;
}

void LevelSegmentBuilder::Fill() {
    m_Trains.clear();
    Owner().GetComponentsInChildren(m_Trains);
    for (MovingTrain* t : m_Trains) t->OnActivate();
    // All three lists are taken before any spawner runs.
    m_Placeholders.clear();
    m_Lines.clear();
    m_Curves.clear();
    Owner().GetComponentsInChildren(m_Placeholders);
    Owner().GetComponentsInChildren(m_Lines);
    Owner().GetComponentsInChildren(m_Curves);
    for (CoinPlaceholder* p : m_Placeholders) p->OnActivate();
    for (CoinLine* l : m_Lines) l->OnActivate();
    for (CoinJumpCurve* c : m_Curves) c->OnActivate();
}

}  // namespace Tarnwick
