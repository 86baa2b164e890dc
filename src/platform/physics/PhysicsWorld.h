#pragma once
// The physics of one World: the colliders that are enabled and active, the
// queries over them, trigger contacts, and the broad phase.
//
// Queries write into spans the caller owns and return how many entries they
// filled, never more than the span holds. Each query says whether triggers
// take part. Overlap results come in broad-phase order (shorter colliders
// first, each length class by where it starts along Z); cast results come
// nearest first, so a short buffer keeps the nearest hits. No query
// allocates once the world has warmed up.
//
// Queries see colliders as of the last SyncTransforms (and colliders added
// since, as they are now). Every fixed step synchronises; code that moves
// objects and queries in the same frame calls SyncTransforms in between, or
// sets autoSyncTransforms. The broad phase keeps colliders sorted along Z,
// the track's long axis, so a query costs a binary search and a short walk.
//
// World bounds: a collider whose box lies wholly outside `worldBounds` (or
// whose transform is not finite) is left out of every query and contact
// until it comes back inside; it is reported once with a warning.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Tags.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Shape.h"

namespace engine {

class Collider;
class SceneObject;
class World;

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
};

class PhysicsWorld {
public:
    // The physics of `world`, created and hooked into its fixed step on first use.
    static PhysicsWorld& Of(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Bounds worldBounds{Vec3(0.f), Vec3(100000.f)};
    bool autoSyncTransforms = false;  // synchronise before every query

    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask, std::span<Collider*> out,
                   QueryTriggers triggers = QueryTriggers::Collide);
    int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::span<Collider*> out,
                      QueryTriggers triggers = QueryTriggers::Collide);
    // Several boxes along the world axes at once (lanes side by side): one
    // walk of the broad phase over their union. `out` is split in equal
    // parts, one per box, and counts[i] says how many of part i were filled;
    // each part holds what OverlapBox would put in a buffer of that size.
    // At most kMaxBoxes boxes; the parts of the rest stay empty.
    struct AlignedBox {
        Vec3 center{0.f};
        Vec3 halfExtents{0.f};
    };
    static constexpr std::size_t kMaxBoxes = 8;
    void OverlapBoxes(std::span<const AlignedBox> boxes, LayerMask mask, std::span<Collider*> out,
                      std::span<int> counts, QueryTriggers triggers = QueryTriggers::Collide);
    // Sweeps an axis-aligned box; a box that starts overlapping a collider
    // reports it at distance 0.
    int BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, float maxDistance, LayerMask mask,
                std::span<RaycastHit> out, QueryTriggers triggers = QueryTriggers::Collide);
    // A ray that starts inside a collider does not hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Collide);
    int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, std::span<RaycastHit> out,
                   QueryTriggers triggers = QueryTriggers::Collide);

    // Picks up every collider whose object moved (the world lists them as they
    // move) and those that joined or announced a shape change since the last
    // sync; colliders that stood still cost nothing.
    void SyncTransforms();
    // One physics step: synchronise, find trigger contacts that began, then
    // deliver them. The fixed-step hook runs this.
    void Step();

    int ColliderCount() const { return m_Live; }

    // --- For colliders and the character mover ---------------------------
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // The collider's shape changed outside SyncTransforms (a mover moved it).
    void Moved(Collider& collider);
    // The collider's parameters changed: re-read at queries and the next sync.
    void Reshaped(Collider& collider);
    void DetectorChanged(Collider& collider);
    // Colliders whose boxes overlap `box`, in broad-phase order; no layer or
    // trigger filter. Appends to `out`.
    void Candidates(const Bounds& box, std::vector<Collider*>& out);
    // A detecting collider touched `trigger` between steps (a fast mover
    // swept through it); the contact begins at the next step even if the two
    // no longer overlap by then.
    void NoteSweptContact(Collider& detector, Collider& trigger);

private:
    explicit PhysicsWorld(World& world);
    friend class World;

    struct Proxy {
        Collider* collider = nullptr;
        const SceneObject* owner = nullptr;
        std::uint32_t version = 0;  // owner's transform version the shape was built from
        Vec3 min{0.f}, max{0.f};
        float keyMinZ = 0.f;  // minZ under which the entry is filed
        // Where the entry stood in its tier's list when last placed: tried
        // first, and searched for only when another entry has taken the place.
        std::uint32_t entryHint = 0;
        std::uint32_t serial = 0;
        bool live = false;
        bool inBounds = false;
        std::uint8_t tier = 0;
        bool filed = false;  // in its tier's list
        bool moved = false;
    };
    struct Entry {
        float minZ;
        float maxZ;
        int proxy;
    };
    // Colliders sorted by (minZ, proxy), one list per class of length along Z,
    // so a few long ground strips never widen the search window for the many
    // short obstacles and coins.
    struct Tier {
        std::vector<Entry> entries;
        float maxLength = 0.f;
    };
    static constexpr int kTiers = 3;
    struct Pair {
        std::uint64_t key;
        int detector;
        int trigger;
        bool operator<(const Pair& o) const { return key < o.key; }
    };

    template <class Fn>
    void ForEachCandidate(Vec3 lo, Vec3 hi, Fn&& fn);
    bool Accept(const Collider& c, LayerMask mask, QueryTriggers triggers) const;
    // Whether a query box along the world axes (its bounds queryLo..queryHi)
    // touches a collider that is not such a box itself.
    static bool TouchesAligned(const Collider& c, const WorldShape& query, const Vec3& queryLo, const Vec3& queryHi);
    // Colliders touching `query`, in broad-phase order, as many as `out` holds.
    int Overlap(const WorldShape& query, LayerMask mask, std::span<Collider*> out, QueryTriggers triggers);
    // Sorts m_Hits nearest first and copies what fits into `out`.
    int CopyNearest(std::span<RaycastHit> out);
    void UpdateProxy(int index);
    void EnsureBroadPhase();
    void File(int index);
    void Unfile(int index);
    void Refile(int index);
    // Tells the proxies of entries [from, to) where their entries now stand.
    void NoteHints(const std::vector<Entry>& entries, std::size_t from, std::size_t to);
    void RebuildBroadPhase();
    void RefreshFresh();
    void Deliver(Collider& self, Collider& other);

    World* m_World;
    std::uint32_t m_Hook = 0;
    std::vector<Proxy> m_Proxies;
    std::vector<int> m_Free;
    Tier m_Tiers[kTiers];
    std::vector<int> m_Moved;
    std::vector<int> m_Detectors;
    std::vector<int> m_Fresh;  // registered since the last sync: parameters are often set right after
    int m_Live = 0;
    std::uint32_t m_NextSerial = 1;

    std::vector<Pair> m_Touching;  // detector-trigger pairs overlapping at the last step
    std::vector<Pair> m_Current;
    std::vector<Pair> m_Swept;
    std::vector<Pair> m_Begun;
    std::vector<Ref<Collider>> m_Events;  // detector, trigger, detector, trigger, ...
    std::vector<RaycastHit> m_Hits;
    std::vector<Collider*> m_Scratch;
    struct Seen {
        Collider* collider;
        const Proxy* proxy;
    };
    std::vector<Seen> m_Seen;  // OverlapBoxes' candidates, in the walk's order
    bool m_Stepping = false;
};

// The physics of the current World.
PhysicsWorld& Physics();

}  // namespace engine
