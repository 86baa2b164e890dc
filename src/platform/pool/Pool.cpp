/*
 * Keeps ready-built scene objects per named template so that spawning can reuse one instead of
 * building it. Each entry holds a list of its instances and a list of the parked ones, and every
 * pooled object carries a despawner that stores its index in both, so removal needs no search. An
 * object is built inactive under the pool, parked, handed out by a spawn, then parked again by a
 * despawn. Building ahead is spread over updates. A despawner takes itself off both lists when it
 * is destroyed.
 */
#include "platform/pool/Pool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {
// Pools stand in creation order, newest last, which the backward search in Find relies on.
// OnCreate adds to the list and OnDestroy must take the pool out again, since the pointers are
// raw.
std::vector<Pool*>& LivePools() {
    static std::vector<Pool*> pools;
    return pools;
}
}  // namespace

// --- PoolDespawner ---------------------------------------------------------

const std::string& PoolDespawner::TemplateName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    Pool* pool = m_Pool.Get();
    if (!pool || m_Template < 0 || static_cast<std::size_t>(m_Template) >= pool->m_Entries.size()) return none;
    return pool->m_Entries[static_cast<std::size_t>(m_Template)].name;
}

PoolDespawner::~PoolDespawner() {
    // The pool, when it still exists, is whole here: objects are freed one at
    // a time, never in the middle of another object's destructor.
    if (Pool* pool = m_Pool.Get()) pool->Unlist(*this);
}

void PoolDespawner::Despawn() {
    if (Pool* pool = m_Pool.Get()) {
        pool->Despawn(Owner());
        return;
    }
    // With the pool gone there is nowhere to park the object, so it is destroyed instead, unless
    // that is already under way.
    if (!Owner().IsDestroying()) GetWorld().Destroy(Owner());
}

// --- Pool --------------------------------------------------------------------

Pool* Pool::Find(std::string_view name) {
    // The list spans worlds, so a pool counts only if it belongs to the current one. With no
    // current world nothing matches and the result is null.
    const World* world = World::CurrentOrNull();
    auto& pools = LivePools();
    // Newest first: a reloaded scene's pool shadows one that is being destroyed.
    for (auto it = pools.rbegin(); it != pools.rend(); ++it) {
        Pool* p = *it;
        if (&p->GetWorld() == world && !p->IsDestroying() && p->Name() == name) return p;
    }
    return nullptr;
}

void Pool::OnCreate() { LivePools().push_back(this); }

void Pool::OnDestroy() {
    auto& pools = LivePools();
    pools.erase(std::remove(pools.begin(), pools.end(), this), pools.end());
}

void Pool::OnUpdate() {
    // Once the targets are met this costs one test per update, until AddTemplate clears the flag.
    // A prewarmPerFrame of zero or less means a budget so large that everything is built in one
    // update.
    if (!m_Prewarmed) m_Prewarmed = PrewarmStep(prewarmPerFrame > 0 ? prewarmPerFrame : 1 << 30);
}

int Pool::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Pool::AddTemplate(std::string name, Template build, int prewarm) {
    if (!build) {
        Log::Warning("Pool '", Name(), "': template '", name, "' has no builder; ignored");
        return;
    }
    const int existing = IndexOf(name);
    if (existing >= 0) {
        Entry& e = m_Entries[static_cast<std::size_t>(existing)];
        // Replacing the builder affects later builds only; instances already made stay in use. The
        // entry keeps its index, which those instances store, and its prewarm target can rise but
        // not fall.
        e.build = std::move(build);
        e.prewarm = std::max(e.prewarm, prewarm);
    } else {
        Entry e;
        e.name = std::move(name);
        e.build = std::move(build);
        e.prewarm = std::max(0, prewarm);
        e.instances.reserve(static_cast<std::size_t>(e.prewarm));
        e.parked.reserve(static_cast<std::size_t>(e.prewarm));
        m_Entries.push_back(std::move(e));
    }
    if (prewarm > 0) m_Prewarmed = false;
}

// Builds at most `budget` instances and returns true once every entry has reached its target. With
// a target of 5 and a budget of 2, successive calls build 2, 2 and 1, and the third returns true.
bool Pool::PrewarmStep(int budget) {
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        while (static_cast<int>(m_Entries[i].instances.size()) < m_Entries[i].prewarm) {
            if (budget-- <= 0) return false;
            if (PoolDespawner* d = Build(static_cast<int>(i))) {
                if (createOnPrewarm) {
                    // Switching the object on and off lets its creation hooks run now, rather than
                    // during the first spawn.
                    d->Owner().SetActive(true);
                    d->Owner().SetActive(false);
                }
                Park(m_Entries[i], *d);
            }
        }
    }
    return true;
}

void Pool::Prewarm(std::string_view name, int count) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("Pool '", Name(), "' has no template '", name, "' to prewarm");
        return;
    }
    Entry& e = m_Entries[static_cast<std::size_t>(index)];
    e.prewarm = std::max(e.prewarm, count);
    // `count` is a total that includes spawned instances, not a number to add: with 3 built and a
    // count of 5, two more are made. They are built at once, outside the per-frame budget.
    while (static_cast<int>(e.instances.size()) < count) {
        PoolDespawner* d = Build(index);
        if (!d) break;
        Park(e, *d);
    }
}

PoolDespawner* Pool::Build(int index) {
    Entry& e = m_Entries[static_cast<std::size_t>(index)];
    // Built inactive under the pool: no hook runs until the first spawn.
    const Template& build = e.build;
    SceneObject& root = GetWorld().Instantiate(
        [&build](SceneObject* parent) -> SceneObject& {
            SceneObject& r = build(parent);
            r.SetActive(false);
            return r;
        },
        &Owner());
    // A builder may have attached its root elsewhere or nowhere; a waiting instance has to sit
    // under the pool's owner.
    if (root.Parent() != &Owner()) root.SetParent(&Owner(), false);
    root.SetActive(false);
    PoolDespawner& d = root.AddComponent<PoolDespawner>();
    d.m_Pool = this;
    d.m_Template = index;
    // Walks the whole hierarchy once and caches its listeners, so spawning and despawning need no
    // search. A listener added to the object later is not in the cache and gets no calls.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->Components()) {
            if (auto* l = ComponentCast<PoolListener>(c.get())) d.m_Listeners.push_back(l);
        }
        for (SceneObject* child : o->Children()) stack.push_back(child);
    }
    d.m_Slot = static_cast<int>(e.instances.size());
    e.instances.push_back(&d);
    ++m_TotalBuilt;
    return &d;
}

void Pool::Park(Entry& e, PoolDespawner& d) {
    d.m_ParkedSlot = static_cast<int>(e.parked.size());
    e.parked.push_back(&d);
}

// Order in the parked list is not kept: the last one moves into the gap.
void Pool::Unpark(Entry& e, PoolDespawner& d) {
    // Example: removing A from [A, B, C] moves C into slot 0 and updates its stored slot, leaving
    // [C, B]. If the last one is removed, nothing moves.
    const auto slot = static_cast<std::size_t>(d.m_ParkedSlot);
    d.m_ParkedSlot = -1;
    if (slot + 1 != e.parked.size()) {
        e.parked[slot] = e.parked.back();
        e.parked[slot]->m_ParkedSlot = static_cast<int>(slot);
    }
    e.parked.pop_back();
}

void Pool::Unlist(PoolDespawner& d) {
    if (d.m_Template < 0 || static_cast<std::size_t>(d.m_Template) >= m_Entries.size()) return;
    Entry& e = m_Entries[static_cast<std::size_t>(d.m_Template)];
    if (d.m_ParkedSlot >= 0) Unpark(e, d);
    const auto slot = static_cast<std::size_t>(d.m_Slot);
    // The stored slot must still lead back to this despawner; otherwise removing it would drop
    // another instance from the list.
    if (d.m_Slot < 0 || slot >= e.instances.size() || e.instances[slot] != &d) return;
    if (slot + 1 != e.instances.size()) {
        e.instances[slot] = e.instances.back();
        e.instances[slot]->m_Slot = static_cast<int>(slot);
    }
    e.instances.pop_back();
    d.m_Slot = -1;
}

SceneObject* Pool::Spawn(std::string_view name, SceneObject* parent) {
    return Spawn(name, parent, Vec3(0.f));
}

SceneObject* Pool::Spawn(std::string_view name, SceneObject* parent, Vec3 localPosition, Quat localRotation) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("Pool '", Name(), "' has no template '", name, "'");
        return nullptr;
    }
    Entry& e = m_Entries[static_cast<std::size_t>(index)];
    PoolDespawner* d = nullptr;
    // One destroyed while parked stays listed until it is freed at the end of
    // the frame; it is passed over (and off the list) here.
    while (!e.parked.empty() && !d) {
        d = e.parked.back();
        Unpark(e, *d);
        if (d->Owner().IsDestroying()) d = nullptr;
    }
    if (!d) {
        // Reported once per template, and only when the prewarm target was already met. With a
        // target of 10 and 4 built so far, a spawn that finds none parked builds one silently,
        // since prewarming is still under way.
        if (static_cast<int>(e.instances.size()) >= e.prewarm && !e.warnedGrowth) {
            e.warnedGrowth = true;
            Log::Info("Pool '", Name(), "' ran out of '", e.name, "' after ", e.instances.size(),
                      " instances and grows; prewarm more of them");
        }
        d = Build(index);
        if (!d) return nullptr;
    }
    SceneObject& obj = d->Owner();
    obj.SetParent(parent, false);
    obj.SetLocalPosition(localPosition);
    obj.SetLocalRotation(localRotation);
    // Activated only after parent and position are set, so hooks that run on activation see the
    // object in its final place. Listeners come last and find it active and marked as spawned.
    obj.SetActive(true);
    d->m_Spawned = true;
    for (PoolListener* l : d->m_Listeners) l->OnSpawn(*this);
    return &obj;
}

bool Pool::Despawn(SceneObject& object) {
    auto* d = object.GetComponent<PoolDespawner>();
    if (!d || d->m_Pool.Get() != this || !d->m_Spawned) return false;
    // Cleared before the listeners run, so a listener that despawns the same object again gets
    // false and the object is not parked twice.
    d->m_Spawned = false;
    for (PoolListener* l : d->m_Listeners) l->OnDespawn();
    object.SetActive(false);
    // An object being destroyed must not be offered for reuse, so it is not parked. It stays among
    // the instances until its despawner's destructor unlists it.
    if (object.IsDestroying()) return true;
    object.SetParent(&Owner(), false);
    object.SetLocalPosition(Vec3(0.f));
    Park(m_Entries[static_cast<std::size_t>(d->m_Template)], *d);
    return true;
}

void Pool::DespawnAll() {
    for (Entry& e : m_Entries) {
        // Despawning never frees, so the list holds still during the walk.
        for (std::size_t i = 0; i < e.instances.size(); ++i) {
            PoolDespawner* d = e.instances[i];
            if (d->m_Spawned) Despawn(d->Owner());
        }
    }
}

int Pool::CreatedCount(std::string_view name) const {
    const int i = IndexOf(name);
    if (i < 0) return 0;
    int n = 0;
    // Instances awaiting destruction are still listed, so they are left out of the count: 5 listed
    // with 1 being destroyed gives 4. The two counts below do the same.
    for (const PoolDespawner* d : m_Entries[static_cast<std::size_t>(i)].instances) n += !d->Owner().IsDestroying();
    return n;
}

int Pool::SpawnedCount(std::string_view name) const {
    const int i = IndexOf(name);
    if (i < 0) return 0;
    int n = 0;
    for (const PoolDespawner* d : m_Entries[static_cast<std::size_t>(i)].instances) {
        n += !d->Owner().IsDestroying() && d->m_Spawned;
    }
    return n;
}

int Pool::ParkedCount(std::string_view name) const {
    const int i = IndexOf(name);
    if (i < 0) return 0;
    int n = 0;
    for (const PoolDespawner* d : m_Entries[static_cast<std::size_t>(i)].parked) n += !d->Owner().IsDestroying();
    return n;
}

}  // namespace engine
