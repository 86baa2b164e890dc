#pragma once
// Named object pools. A pool keeps the instances of its templates that are
// not in use parked, inactive, under its own object, and hands them out again
// instead of creating and destroying objects during play.
//
// Guarantees:
//   - Spawn reuses a parked instance when there is one; only an empty pool
//     builds a new instance (logged once per template, so a pool that is too
//     small shows up in the log rather than in a profile).
//   - A spawned instance is active under the given parent; every PoolListener
//     component of its tree hears OnSpawn after OnEnable. Despawn tells the
//     listeners first, then deactivates and parks the instance.
//   - Instances are built inactive, so a prewarmed instance runs its creation
//     hook when it is first spawned, like any object that becomes active
//     (or while parked, with createOnPrewarm).
//   - An instance destroyed from outside (with the segment it lay in, say) is
//     forgotten when it is freed; an instance whose pool is gone is destroyed
//     on despawn.
//   - Spawn and Despawn take constant time whatever the number of instances:
//     every instance knows its slot in its template's lists, so nothing is
//     searched (a segment may lay thousands of coins in one frame). The
//     counts below walk one template's instances and are meant for checks
//     and warm-up decisions, not for every spawn.
// After warm-up neither spawning nor despawning allocates.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace engine {

class Pool;

// Mix into a component that must reset itself when its object is reused.
class PoolListener {
public:
    virtual ~PoolListener() = default;
    virtual void OnSpawn(Pool& pool) { (void)pool; }
    virtual void OnDespawn() {}
};

// On the root of every pooled instance: where it belongs and whether it is out.
class PoolDespawner : public Component {
public:
    ~PoolDespawner() override;
    Pool* GetPool() const { return m_Pool.Get(); }
    const std::string& TemplateName() const;
    bool IsSpawned() const { return m_Spawned; }
    // Back to the pool at once; without a pool the object is destroyed.
    void Despawn();

private:
    friend class Pool;
    Ref<Pool> m_Pool;
    int m_Template = -1;
    int m_Slot = -1;        // index in the template's instances
    int m_ParkedSlot = -1;  // index in the template's parked list; -1 while out
    bool m_Spawned = false;
    std::vector<PoolListener*> m_Listeners;  // taken once, when the instance is built
};

class Pool : public Component {
public:
    // The live pool of this name (its `poolName`, or its object's name when
    // that is empty), or null.
    static Pool* Find(std::string_view name);

    std::string poolName;
    int prewarmPerFrame = 32;  // instances built per frame while prewarming; 0: all at once
    // Prewarmed instances are switched on and off once while parked, so their
    // creation hooks run during warm-up rather than at their first spawn.
    bool createOnPrewarm = false;

    // `prewarm` instances are built ahead of use, over the first frames.
    void AddTemplate(std::string name, Template build, int prewarm = 0);
    bool HasTemplate(std::string_view name) const { return IndexOf(name) >= 0; }
    // Builds parked instances now until `count` exist.
    void Prewarm(std::string_view name, int count);

    // An instance of `name` under `parent` (null: a scene root) at the given
    // local pose; null for an unknown template.
    SceneObject* Spawn(std::string_view name, SceneObject* parent = nullptr);
    SceneObject* Spawn(std::string_view name, SceneObject* parent, Vec3 localPosition,
                       Quat localRotation = Quat(1.f, 0.f, 0.f, 0.f));
    // False (and nothing happens) when `object` is not a spawned instance of this pool.
    bool Despawn(SceneObject& object);
    void DespawnAll();

    const std::string& Name() const { return poolName.empty() ? Owner().Name() : poolName; }
    int CreatedCount(std::string_view name) const;  // instances alive, spawned or parked
    int SpawnedCount(std::string_view name) const;
    int ParkedCount(std::string_view name) const;
    // Instances built since the pool was made (destroyed ones included).
    int TotalBuilt() const { return m_TotalBuilt; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    friend class PoolDespawner;
    struct Entry {
        std::string name;
        Template build;
        int prewarm = 0;
        // Raw pointers are safe here: a despawner takes itself off both lists
        // when it is freed, whatever freed it.
        std::vector<PoolDespawner*> instances;
        std::vector<PoolDespawner*> parked;
        bool warnedGrowth = false;
    };
    int IndexOf(std::string_view name) const;
    PoolDespawner* Build(int index);
    void Park(Entry& entry, PoolDespawner& d);
    void Unpark(Entry& entry, PoolDespawner& d);
    void Unlist(PoolDespawner& d);
    bool PrewarmStep(int budget);

    std::vector<Entry> m_Entries;
    int m_TotalBuilt = 0;
    bool m_Prewarmed = true;
};

}  // namespace engine
