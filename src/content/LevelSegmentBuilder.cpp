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

namespace {
// Every component of type T in the segment, active or not, in walk order.
template <class T>
void TakeAll(const engine::SceneObject& root, std::vector<engine::Ref<T>>& all) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found, true);
    all.assign(found.begin(), found.end());
}

// What a walk of the segment would find of `all` now: the live parts whose
// objects are active in the hierarchy, in the same order.
template <class T>
void TakeActive(const std::vector<engine::Ref<T>>& all, std::vector<T*>& out) {
    out.clear();
    for (const engine::Ref<T>& ref : all) {
        T* t = ref.Get();
        if (t && !t->IsDestroying() && t->Owner().ActiveInHierarchy()) out.push_back(t);
    }
}
}  // namespace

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
    // Every list the builds fill holds at most one entry per component, so
    // no build after the first grows one.
    std::size_t components = 0;
    for (const ObjectState& st : m_Objects) components += st.object->Components().size();
    m_Chosen.reserve(components);
    m_Randomizers.reserve(components);
    m_Mirrors.reserve(components);
    m_Offsets.reserve(components);
    m_Trains.reserve(components);
    m_Placeholders.reserve(components);
    m_Lines.reserve(components);
    m_Curves.reserve(components);
    TakeAll(Owner(), m_AllRandomizers);
    TakeAll(Owner(), m_AllMirrors);
    TakeAll(Owner(), m_AllOffsets);
    TakeAll(Owner(), m_AllTrains);
    TakeAll(Owner(), m_AllPlaceholders);
    TakeAll(Owner(), m_AllLines);
    TakeAll(Owner(), m_AllCurves);
    // What a part would otherwise allocate when it is first used, maybe long
    // into the run (a variant first chosen then), is done now, so play
    // allocates nothing.
    for (const engine::Ref<Mirror>& m : m_AllMirrors) m->CaptureChildren();
    for (const engine::Ref<CoinPlaceholder>& p : m_AllPlaceholders) p->ReserveCoins();
    for (const engine::Ref<CoinLine>& l : m_AllLines) l->ReserveCoins();
    for (const engine::Ref<CoinJumpCurve>& c : m_AllCurves) c->ReserveCoins();
    if (!m_AllTrains.empty()) MovingTrain::ReserveActiveTrains();
}

void LevelSegmentBuilder::OnStart() {
    if (!m_BuildStarted) StartBuild();
}

void LevelSegmentBuilder::OnSpawn(engine::Pool&) {
    if (!m_BuildStarted) StartBuild();
}

void LevelSegmentBuilder::OnDespawn() {
    ++m_Arming;  // a build still waiting for its frames gives up
    m_Chosen.clear();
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
}

namespace {
// The builds under way, stepped once a frame right after the routines: a
// build is a routine in effect, without a coroutine frame to allocate for
// every segment placed.
struct BuildQueue {
    std::vector<engine::Ref<LevelSegmentBuilder>> building;
    std::vector<engine::Ref<LevelSegmentBuilder>> stepping;
};
}  // namespace

void LevelSegmentBuilder::StartBuild() {
    if (m_Objects.empty()) Snapshot();
    m_BuildStarted = true;
    ++m_Builds;
    // A segment made in the application's very first frame waits for the
    // scene around it to settle.
    m_Wait = engine::Time::FrameCount() == 0 ? 6 : 1;
    m_Step = 0;
    m_StartFrame = engine::Time::FrameCount();
    engine::World& world = GetWorld();
    BuildQueue* queue = world.Service<BuildQueue>();
    if (!queue) {
        queue = &world.AddService<BuildQueue>();
        queue->building.reserve(64);
        queue->stepping.reserve(64);
        engine::World* w = &world;
        world.AddHook(engine::FrameStage::Tween, [w] { StepBuilds(*w); }, -1000);
    }
    if (!m_Queued) queue->building.emplace_back(this);
    m_Queued = true;
}

void LevelSegmentBuilder::StepBuilds(engine::World& world) {
    BuildQueue* queue = world.Service<BuildQueue>();
    if (!queue || queue->building.empty()) return;
    // A step may start another build (a segment placed by a spawner): it
    // joins the list for the next frame.
    queue->stepping.swap(queue->building);
    queue->building.clear();
    const std::uint64_t frame = engine::Time::FrameCount();
    for (const auto& ref : queue->stepping) {
        LevelSegmentBuilder* b = ref.Get();
        if (!b) continue;
        if (b->IsDestroying() || !b->m_BuildStarted || (b->m_StartFrame != frame && b->Step())) {
            b->m_Queued = false;
            continue;
        }
        queue->building.push_back(ref);
    }
    queue->stepping.clear();
}

bool LevelSegmentBuilder::Step() {
    if (m_Step == 0) {
        if (--m_Wait > 0) return false;
        ++s_BuildSteps;
        TakeActive(m_AllRandomizers, m_Randomizers);
        m_Chosen.clear();
        for (Randomizer* r : m_Randomizers) {
            r->PerformSelection();
            m_Chosen.emplace_back(r);
        }
        m_Randomizers.clear();
        m_Step = 1;
        return false;
    }
    ++s_BuildSteps;
    TakeActive(m_AllMirrors, m_Mirrors);
    for (Mirror* m : m_Mirrors) m->OnActivate();
    TakeActive(m_AllOffsets, m_Offsets);
    for (RandomizeOffset* o : m_Offsets) o->ChooseRandomOffset();
    m_Mirrors.clear();
    m_Offsets.clear();
    for (const engine::Ref<Randomizer>& ref : m_Chosen) {
        Randomizer* r = ref.Get();
        if (r && !r->IsDestroying()) r->PerformSelection();
    }
    m_Chosen.clear();
    Fill();
    m_Built = true;
    return true;
}

void LevelSegmentBuilder::Fill() {
    TakeActive(m_AllTrains, m_Trains);
    for (MovingTrain* t : m_Trains) t->OnActivate();
    // All three lists are taken before any spawner runs.
    TakeActive(m_AllPlaceholders, m_Placeholders);
    TakeActive(m_AllLines, m_Lines);
    TakeActive(m_AllCurves, m_Curves);
    for (CoinPlaceholder* p : m_Placeholders) p->OnActivate();
    for (CoinLine* l : m_Lines) l->OnActivate();
    for (CoinJumpCurve* c : m_Curves) c->OnActivate();
    m_Trains.clear();
    m_Placeholders.clear();
    m_Lines.clear();
    m_Curves.clear();
}

}  // namespace Tarnwick
