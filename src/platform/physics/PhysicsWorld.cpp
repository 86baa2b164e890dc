#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace engine {

namespace {

// Upper lengths along Z of the broad-phase tiers: obstacles and coins, trains
// and track pieces, anything longer.
constexpr float kTierLength[] = {32.f, 512.f, std::numeric_limits<float>::infinity()};

// A length of 32 stays in tier 0 and 40 goes to tier 1. The infinite last bound ends the loop
// before it can leave the table.
std::uint8_t TierOf(float length) {
    std::uint8_t t = 0;
    while (length > kTierLength[t]) ++t;
    return t;
}
// Above this many moved colliders a full re-sort is cheaper than moving
// entries one by one (a floating-origin shift moves everything).
constexpr std::size_t kResortAfter = 32;
// Keeps the end point of a cast finite when the caller passes an infinite distance.
constexpr float kMaxCast = 1.0e6f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool BoxesOverlap(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1) {
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// The proxy index breaks ties, so colliders starting at the same Z still have one definite order
// and Unfile can find the exact entry by binary search.
bool EntryLess(float minZ, int proxy, float otherMinZ, int otherProxy) {
    return minZ < otherMinZ || (minZ == otherMinZ && proxy < otherProxy);
}

}  // namespace

// The first request creates the service and hooks Step into the fixed step; later ones return the
// same instance.
PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* existing = world.Service<PhysicsWorld>()) return *existing;
    PhysicsWorld& physics = world.AddService<PhysicsWorld>(world);
    physics.m_Hook = world.AddHook(FrameStage::FixedStep, [&physics] { physics.Step(); });
    return physics;
}

PhysicsWorld& Physics() { return PhysicsWorld::Of(World::Current()); }

PhysicsWorld::PhysicsWorld(World& world) : m_World(&world) {
    // A long track holds a few thousand colliders; size the hot lists once.
    m_Proxies.reserve(4096);
    m_Tiers[0].entries.reserve(4096);
    m_Tiers[1].entries.reserve(1024);
    m_Tiers[2].entries.reserve(64);
    m_Moved.reserve(4096);
    m_Detectors.reserve(16);
    m_Fresh.reserve(256);
    m_Touching.reserve(64);
    m_Current.reserve(64);
    m_Swept.reserve(256);
    m_Begun.reserve(64);
    m_Events.reserve(128);
    m_Hits.reserve(256);
    m_Scratch.reserve(256);
    m_Seen.reserve(512);
}

// Colliders may outlive the physics world: with the proxy index reset, a later Unregister returns
// at once. The hook holds a reference to this object and must go too.
PhysicsWorld::~PhysicsWorld() {
    for (Proxy& p : m_Proxies) {
        if (p.live && p.collider) p.collider->m_Proxy = -1;
    }
    if (m_Hook) m_World->RemoveHook(m_Hook);
}

// --- Registration ------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.m_Proxy >= 0) return;
    int index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<int>(m_Proxies.size());
        m_Proxies.emplace_back();
        // Every proxy may be free at once: room for that now, so leaving
        // the world (a pooled coin returned mid-run) never allocates.
        if (m_Free.capacity() < m_Proxies.capacity()) m_Free.reserve(m_Proxies.capacity());
    }
    // A serial is given once and kept when the collider leaves and returns, so unlike the slot
    // index it identifies the collider in contact pairs and breaks ties between hits.
    if (c.m_Serial == 0) c.m_Serial = m_NextSerial++;
    Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
    p.collider = &c;
    p.serial = c.m_Serial;
    p.live = true;
    p.filed = false;
    c.m_Proxy = index;
    // Forced, since an unchanged version would otherwise skip the first build. UpdateProxy below
    // copies the bounds computed here.
    c.Refresh(true);
    ++m_Live;
    // Its moves are listed from now on; room for every collider's object
    // being listed at once (an origin shift), taken while building.
    SceneObject& owner = c.Owner();
    c.m_NextOnOwner = static_cast<Collider*>(owner.MoveWatch());
    owner.SetMoveWatch(&c);
    m_World->ReserveWatchedMoves(m_Proxies.capacity());
    if (c.m_DetectTriggers) m_Detectors.push_back(index);
    UpdateProxy(index);
    m_Fresh.push_back(index);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.m_Proxy < 0) return;
    const int index = c.m_Proxy;
    // Must come before the slot is released: an entry left behind would lead the walk to a null or
    // different collider.
    Unfile(index);
    Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
    p.live = false;
    p.collider = nullptr;
    c.m_Proxy = -1;
    SceneObject& owner = c.Owner();
    if (owner.MoveWatch() == &c) {
        owner.SetMoveWatch(c.m_NextOnOwner);
    } else {
        for (Collider* k = static_cast<Collider*>(owner.MoveWatch()); k; k = k->m_NextOnOwner) {
            if (k->m_NextOnOwner == &c) {
                k->m_NextOnOwner = c.m_NextOnOwner;
                break;
            }
        }
    }
    c.m_NextOnOwner = nullptr;
    --m_Live;
    m_Free.push_back(index);
    std::erase(m_Detectors, index);
    // A collider that comes back later starts its contacts afresh.
    const std::uint64_t serial = c.m_Serial;
    // Either half of the key may name this collider, as detector or as trigger. Erasing keeps the
    // remaining pairs sorted, which the binary search in Step needs.
    std::erase_if(m_Touching, [serial](const Pair& pair) {
        return (pair.key >> 32) == serial || (pair.key & 0xFFFFFFFFu) == serial;
    });
}

void PhysicsWorld::UpdateProxy(int index) {
    Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
    Collider& c = *p.collider;
    p.owner = &c.Owner();
    p.version = c.m_Version;
    p.min = c.m_Bounds.min();
    p.max = c.m_Bounds.max();
    // A collider outside is left out of the lists by File but keeps its slot, so it can be found
    // again once a later update puts it inside. Non-finite bounds count as outside.
    const bool inside = Finite(p.min) && Finite(p.max) &&
                        BoxesOverlap(p.min, p.max, worldBounds.min(), worldBounds.max());
    if (!inside && !c.m_WarnedOutside) {
        c.m_WarnedOutside = true;
        Log::Warning("Collider on '", c.Owner().Name(), "' lies outside the physics world bounds and is ignored");
    }
    p.inBounds = inside;
    // The flag mirrors membership of m_Moved, so several updates before the next query queue the
    // slot once.
    if (!p.moved) {
        p.moved = true;
        m_Moved.push_back(index);
    }
}

void PhysicsWorld::Moved(Collider& c) {
    if (c.m_Proxy >= 0 && c.Refresh(false)) UpdateProxy(c.m_Proxy);
}

void PhysicsWorld::Reshaped(Collider& c) {
    // Nothing is recomputed yet; the next query or sync re-reads the parameters. Listing a slot
    // twice is harmless, as its second Refresh finds nothing changed.
    if (c.m_Proxy >= 0) m_Fresh.push_back(c.m_Proxy);
}

void PhysicsWorld::DetectorChanged(Collider& c) {
    if (c.m_Proxy < 0) return;
    std::erase(m_Detectors, c.m_Proxy);
    if (c.m_DetectTriggers) m_Detectors.push_back(c.m_Proxy);
}

// --- Broad phase -------------------------------------------------------------

void PhysicsWorld::File(int index) {
    Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
    if (!p.inBounds) return;
    const float length = p.max.z - p.min.z;
    p.tier = TierOf(length);
    p.keyMinZ = p.min.z;
    p.filed = true;
    Tier& tier = m_Tiers[p.tier];
    tier.maxLength = std::max(tier.maxLength, length);
    auto it = std::lower_bound(tier.entries.begin(), tier.entries.end(), index, [&](const Entry& e, int idx) {
        return EntryLess(e.minZ, e.proxy, p.keyMinZ, idx);
    });
    p.entryHint = static_cast<std::uint32_t>(it - tier.entries.begin());
    tier.entries.insert(it, Entry{p.min.z, p.max.z, index});
}

void PhysicsWorld::Unfile(int index) {
    Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
    if (!p.filed) return;
    p.filed = false;
    std::vector<Entry>& entries = m_Tiers[p.tier].entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), index, [&](const Entry& e, int idx) {
        return EntryLess(e.minZ, e.proxy, p.keyMinZ, idx);
    });
    if (it != entries.end() && it->proxy == index) entries.erase(it);
}

void PhysicsWorld::RebuildBroadPhase() {
    for (Tier& tier : m_Tiers) {
        tier.entries.clear();
        tier.maxLength = 0.f;
    }
    for (std::size_t i = 0; i < m_Proxies.size(); ++i) {
        Proxy& p = m_Proxies[i];
        p.moved = false;
        p.filed = false;
        if (!p.live || !p.inBounds) continue;
        const float length = p.max.z - p.min.z;
        p.tier = TierOf(length);
        p.keyMinZ = p.min.z;
        p.filed = true;
        Tier& tier = m_Tiers[p.tier];
        tier.maxLength = std::max(tier.maxLength, length);
        tier.entries.push_back(Entry{p.min.z, p.max.z, static_cast<int>(i)});
    }
    for (Tier& tier : m_Tiers) {
        std::sort(tier.entries.begin(), tier.entries.end(),
                  [](const Entry& a, const Entry& b) { return EntryLess(a.minZ, a.proxy, b.minZ, b.proxy); });
        NoteHints(tier.entries, 0, tier.entries.size());
    }
    m_Moved.clear();
}

void PhysicsWorld::NoteHints(const std::vector<Entry>& entries, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        m_Proxies[static_cast<std::size_t>(entries[i].proxy)].entryHint = static_cast<std::uint32_t>(i);
    }
}

void PhysicsWorld::EnsureBroadPhase() {
    if (m_Moved.empty()) return;
    if (m_Moved.size() > kResortAfter) {
        RebuildBroadPhase();
        return;
    }
    for (int index : m_Moved) {
        Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
        if (!p.moved) continue;
        p.moved = false;
        if (!p.live) continue;
        Refile(index);
    }
    m_Moved.clear();
}

// A moved collider's entry slides to its new place in its tier's list. The
// lists are sorted by (minZ, proxy), an order with no ties, so the result is
// the list that taking it out and putting it back would make; but only the
// entries it passes move (a train or a pulled coin passes few, if any).
void PhysicsWorld::Refile(int index) {
    Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
    const float length = p.max.z - p.min.z;
    if (!p.filed || !p.inBounds || TierOf(length) != p.tier) {
        Unfile(index);
        File(index);
        return;
    }
    Tier& tier = m_Tiers[p.tier];
    std::vector<Entry>& entries = tier.entries;
    auto less = [](const Entry& a, const Entry& b) { return EntryLess(a.minZ, a.proxy, b.minZ, b.proxy); };
    // Its own entry is the one holding its proxy (a proxy has one entry):
    // where it last stood, unless an entry filed or taken out before it
    // shifted it, then found by its key.
    auto it = p.entryHint < entries.size() && entries[p.entryHint].proxy == index
                  ? entries.begin() + p.entryHint
                  : std::lower_bound(entries.begin(), entries.end(), Entry{p.keyMinZ, 0.f, index}, less);
    if (it == entries.end() || it->proxy != index) {
        Unfile(index);
        File(index);
        return;
    }
    const Entry moved{p.min.z, p.max.z, index};
    p.keyMinZ = p.min.z;
    tier.maxLength = std::max(tier.maxLength, length);
    *it = moved;
    const auto at = [&](auto i) { return static_cast<std::size_t>(i - entries.begin()); };
    if (it + 1 != entries.end() && less(*(it + 1), moved)) {
        const auto to = std::lower_bound(it + 1, entries.end(), moved, less);
        std::rotate(it, it + 1, to);
        NoteHints(entries, at(it), at(to));
    } else if (it != entries.begin() && less(moved, *(it - 1))) {
        const auto to = std::lower_bound(entries.begin(), it, moved, less);
        std::rotate(to, it, it + 1);
        NoteHints(entries, at(to), at(it + 1));
    } else {
        p.entryHint = static_cast<std::uint32_t>(at(it));
    }
}

// Calls fn for the colliders whose boxes overlap lo..hi until it returns false, which ends the
// walk across the remaining tiers too. fn must not refile colliders, since the loop holds an
// iterator into the entries.
template <class Fn>
void PhysicsWorld::ForEachCandidate(Vec3 lo, Vec3 hi, Fn&& fn) {
    if (!m_Fresh.empty()) RefreshFresh();
    EnsureBroadPhase();
    for (const Tier& tier : m_Tiers) {
        // Nothing in this tier starting before `from` can reach lo.z.
        const float from = lo.z - tier.maxLength;
        // With a longest entry of 20 and lo.z at 100, the scan starts at minZ 80. Separate tiers
        // keep one long collider from widening the scan for the short ones.
        auto it = std::lower_bound(tier.entries.begin(), tier.entries.end(), from,
                                   [](const Entry& e, float z) { return e.minZ < z; });
        for (; it != tier.entries.end() && it->minZ <= hi.z; ++it) {
            if (it->maxZ < lo.z) continue;
            const Proxy& p = m_Proxies[static_cast<std::size_t>(it->proxy)];
            if (BoxesOverlap(p.min, p.max, lo, hi) && !fn(*p.collider)) return;
        }
    }
}

// Appends without clearing out, and applies no trigger or layer filter; the character mover does
// both itself.
void PhysicsWorld::Candidates(const Bounds& box, std::vector<Collider*>& out) {
    ForEachCandidate(box.min(), box.max(), [&out](Collider& c) {
        out.push_back(&c);
        return true;
    });
}

bool PhysicsWorld::Accept(const Collider& c, LayerMask mask, QueryTriggers triggers) const {
    if (triggers == QueryTriggers::Ignore && c.isTrigger) return false;
    // The owner's layer read here, not through Collider::Layer(): queries ask
    // this of every candidate, and the call cost more than the test.
    const int layer = c.Owner().Layer();
    return layer >= 0 && layer < LayerCount && (mask & Layers::Bit(layer)) != 0;
}

// A collider's size and place are usually set just after it is added, when
// it has already joined; queries re-read such newcomers until the next sync.
void PhysicsWorld::RefreshFresh() {
    for (int index : m_Fresh) {
        Proxy& p = m_Proxies[static_cast<std::size_t>(index)];
        if (p.live && p.collider->Refresh(false)) UpdateProxy(index);
    }
}

void PhysicsWorld::SyncTransforms() {
    RefreshFresh();
    m_Fresh.clear();
    for (SceneObject* o : m_World->WatchedMoves()) {
        if (!o) continue;
        for (Collider* c = static_cast<Collider*>(o->MoveWatch()); c; c = c->m_NextOnOwner) {
            if (c->Refresh(false)) UpdateProxy(c->m_Proxy);
        }
    }
    m_World->ClearWatchedMoves();
    // The detecting colliders are the movers, which change their own shape
    // (a runner rolling); there are few, so they are always re-read.
    for (int d : m_Detectors) {
        const Proxy& p = m_Proxies[static_cast<std::size_t>(d)];
        if (p.live && p.collider->Refresh(false)) UpdateProxy(d);
    }
}

// --- Queries -----------------------------------------------------------------

// Two boxes along the world axes touch exactly when their bounds do, and
// the broad phase has compared the bounds already: only other pairs need
// the shapes' own test.
//
// Nor does a shape whose bounds are its extent (a ramp, a turned box) when
// a query box along the world axes holds those bounds on two axes and
// overlaps them on the third: the shape reaches every point of its extent
// on that axis (it is convex), each of them inside the box on the other two,
// so they share a point. With a margin well above the rounding of the
// full test, that test could only say the same.
bool PhysicsWorld::TouchesAligned(const Collider& c, const WorldShape& query, const Vec3& queryLo, const Vec3& queryHi) {
    constexpr float kMargin = 0.1f;  // world units; the full test's rounding is under a thousandth here
    if (c.m_TightBounds) {
        const Vec3 lo = c.m_Bounds.min(), hi = c.m_Bounds.max();
        int inside = 0, across = 0;
        for (int i = 0; i < 3; ++i) {
            if (lo[i] >= queryLo[i] + kMargin && hi[i] <= queryHi[i] - kMargin) {
                ++inside;
            } else if (std::min(hi[i], queryHi[i]) - std::max(lo[i], queryLo[i]) > kMargin) {
                ++across;
            }
        }
        if (inside == 3 || (inside == 2 && across == 1)) return true;
    }
    return geom::Overlaps(c.m_Shape, query);
}

int PhysicsWorld::Overlap(const WorldShape& query, LayerMask mask, std::span<Collider*> out, QueryTriggers triggers) {
    if (out.empty()) return 0;
    if (autoSyncTransforms) SyncTransforms();
    const Bounds b = geom::ShapeBounds(query);
    const bool aligned = query.kind == ShapeKind::Box && geom::IsAxisAligned(query);
    const Vec3 lo = b.min(), hi = b.max();
    std::size_t count = 0;
    ForEachCandidate(lo, hi, [&](Collider& c) {
        if (Accept(c, mask, triggers) &&
            (aligned ? c.m_AxisAligned || TouchesAligned(c, query, lo, hi) : geom::Overlaps(c.m_Shape, query)))
            out[count++] = &c;
        return count < out.size();
    });
    return static_cast<int>(count);
}

void PhysicsWorld::OverlapBoxes(std::span<const AlignedBox> boxes, LayerMask mask, std::span<Collider*> out,
                                std::span<int> counts, QueryTriggers triggers) {
    const std::size_t n = std::min(boxes.size(), counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = 0;
    if (n == 0) return;
    const std::size_t each = out.size() / n;
    if (each == 0) return;
    if (autoSyncTransforms) SyncTransforms();
    // The same boxes and bounds the single queries would build, so each
    // box's answer is theirs bit for bit.
    // Room for the most boxes there can be, but only the ones used are built
    // (never destroyed: there is nothing to destroy).
    static_assert(std::is_trivially_destructible_v<WorldShape> && std::is_trivially_copyable_v<WorldShape>);
    alignas(WorldShape) unsigned char shapeRoom[kMaxBoxes * sizeof(WorldShape)];
    WorldShape* shapes = reinterpret_cast<WorldShape*>(shapeRoom);
    Vec3 lo[kMaxBoxes], hi[kMaxBoxes];
    const std::size_t used = std::min(n, kMaxBoxes);
    Vec3 unionLo(0.f), unionHi(0.f);
    for (std::size_t i = 0; i < used; ++i) {
        new (&shapes[i]) WorldShape(geom::MakeOrientedBox(boxes[i].center, boxes[i].halfExtents, IdentityQuat()));
        const Bounds b = geom::ShapeBounds(shapes[i]);
        lo[i] = b.min();
        hi[i] = b.max();
        unionLo = i == 0 ? lo[i] : glm::min(unionLo, lo[i]);
        unionHi = i == 0 ? hi[i] : glm::max(unionHi, hi[i]);
    }
    // Boxes side by side (lanes) share their heights and lengths with the
    // union, which every candidate already overlaps: then only X is left to compare.
    bool sideBySide = true;
    for (std::size_t i = 0; i < used && sideBySide; ++i) {
        sideBySide = lo[i].y == unionLo.y && lo[i].z == unionLo.z && hi[i].y == unionHi.y && hi[i].z == unionHi.z;
    }
    // The walk lists the candidates in its order, then each box takes its
    // own from the list in that order: what the boxes taken in turn during
    // the walk would get, with less kept at hand per candidate.
    m_Seen.clear();
    ForEachCandidate(unionLo, unionHi, [&](Collider& c) {
        if (Accept(c, mask, triggers)) m_Seen.push_back(Seen{&c, &m_Proxies[static_cast<std::size_t>(c.m_Proxy)]});
        return true;
    });
    for (std::size_t i = 0; i < used; ++i) {
        const Vec3 boxLo = lo[i], boxHi = hi[i];
        std::size_t count = 0;
        for (const Seen& s : m_Seen) {
            const Proxy& p = *s.proxy;
            if (sideBySide ? !(p.min.x <= boxHi.x && p.max.x >= boxLo.x) : !BoxesOverlap(p.min, p.max, boxLo, boxHi))
                continue;
            if (!s.collider->m_AxisAligned && !TouchesAligned(*s.collider, shapes[i], lo[i], hi[i])) continue;
            out[i * each + count++] = s.collider;
            if (count == each) break;
        }
        counts[i] = static_cast<int>(count);
    }
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                             std::span<Collider*> out, QueryTriggers triggers) {
    return Overlap(geom::MakeOrientedBox(center, halfExtents, rotation), mask, out, triggers);
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::span<Collider*> out,
                                QueryTriggers triggers) {
    return Overlap(geom::MakeSphere(center, radius), mask, out, triggers);
}

int PhysicsWorld::CopyNearest(std::span<RaycastHit> out) {
    // Nearest first; equal distances by registration, so results never depend
    // on the broad phase's order.
    std::sort(m_Hits.begin(), m_Hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.collider->m_Serial < b.collider->m_Serial);
    });
    // Sorting precedes the cut, so when out is too small the hits left out are the farthest.
    const std::size_t n = std::min(out.size(), m_Hits.size());
    std::copy_n(m_Hits.begin(), n, out.begin());
    return static_cast<int>(n);
}

int PhysicsWorld::BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, float maxDistance, LayerMask mask,
                          std::span<RaycastHit> out, QueryTriggers triggers) {
    // Written so that a NaN distance fails too. A direction shorter than about 1e-6 cannot be
    // normalised reliably.
    if (out.empty() || !(maxDistance >= 0.f) || glm::dot(direction, direction) <= 1e-12f) return 0;
    if (autoSyncTransforms) SyncTransforms();
    const Vec3 dir = glm::normalize(direction);
    const float reach = std::min(maxDistance, kMaxCast);
    const WorldShape box = geom::MakeOrientedBox(center, halfExtents, IdentityQuat());
    Bounds swept = geom::ShapeBounds(box);
    swept.Encapsulate(Bounds(center + dir * reach, swept.size));
    m_Hits.clear();
    ForEachCandidate(swept.min(), swept.max(), [&](Collider& c) {
        float t;
        Vec3 n;
        if (Accept(c, mask, triggers) && geom::BoxSweep(c.m_Shape, box, dir, reach, t, n)) {
            // The reported point is the place on the shape nearest to the box centre at the moment
            // of impact.
            const Vec3 point = geom::ClosestPoint(c.m_Shape, center + dir * t);
            m_Hits.push_back(RaycastHit{point, n, t, &c});
        }
        return true;
    });
    return CopyNearest(out);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                           QueryTriggers triggers) {
    if (!(maxDistance >= 0.f) || glm::dot(direction, direction) <= 1e-12f) return false;
    if (autoSyncTransforms) SyncTransforms();
    const Vec3 dir = glm::normalize(direction);
    const float reach = std::min(maxDistance, kMaxCast);
    const Vec3 end = origin + dir * reach;
    bool found = false;
    ForEachCandidate(glm::min(origin, end), glm::max(origin, end), [&](Collider& c) {
        float t;
        Vec3 n;
        if (Accept(c, mask, triggers) && geom::Raycast(c.m_Shape, origin, dir, reach, t, n)) {
            // The walk runs by tier and lowest Z, not along the ray, so a first hit may not be the
            // nearest and the search has to go on. hit is left untouched when nothing is found.
            if (!found || t < hit.distance || (t == hit.distance && c.m_Serial < hit.collider->m_Serial)) {
                hit = RaycastHit{origin + dir * t, n, t, &c};
                found = true;
            }
        }
        return true;
    });
    return found;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                             std::span<RaycastHit> out, QueryTriggers triggers) {
    if (out.empty() || !(maxDistance >= 0.f) || glm::dot(direction, direction) <= 1e-12f) return 0;
    if (autoSyncTransforms) SyncTransforms();
    const Vec3 dir = glm::normalize(direction);
    const float reach = std::min(maxDistance, kMaxCast);
    const Vec3 end = origin + dir * reach;
    m_Hits.clear();
    ForEachCandidate(glm::min(origin, end), glm::max(origin, end), [&](Collider& c) {
        float t;
        Vec3 n;
        if (Accept(c, mask, triggers) && geom::Raycast(c.m_Shape, origin, dir, reach, t, n))
            m_Hits.push_back(RaycastHit{origin + dir * t, n, t, &c});
        return true;
    });
    return CopyNearest(out);
}

// --- Trigger contacts --------------------------------------------------------

void PhysicsWorld::NoteSweptContact(Collider& detector, Collider& trigger) {
    if (detector.m_Proxy < 0 || trigger.m_Proxy < 0) return;
    // The detector's serial fills the upper 32 bits and the trigger's the lower: serials 3 and 7
    // give (3 << 32) | 7. The contact waits in m_Swept for the next Step.
    m_Swept.push_back(Pair{(std::uint64_t{detector.m_Serial} << 32) | trigger.m_Serial, detector.m_Proxy,
                           trigger.m_Proxy});
}

// Trigger contacts are collected during the step and delivered after it, so
// a handler may disable or destroy objects (its own or the other's) without
// breaking the walk over the colliders.
void PhysicsWorld::Step() {
    // A trigger handler that causes another step returns here, because the event list is still
    // being walked.
    if (m_Stepping) return;
    SyncTransforms();
    EnsureBroadPhase();

    m_Current.clear();
    for (int d : m_Detectors) {
        const Proxy& dp = m_Proxies[static_cast<std::size_t>(d)];
        if (!dp.live || !dp.inBounds) continue;
        Collider* detector = dp.collider;
        ForEachCandidate(dp.min, dp.max, [&](Collider& other) {
            if (&other == detector || !other.isTrigger || &other.Owner() == &detector->Owner()) return true;
            if (geom::Overlaps(detector->m_Shape, other.m_Shape)) {
                m_Current.push_back(Pair{(std::uint64_t{detector->m_Serial} << 32) | other.m_Serial, d,
                                         other.m_Proxy});
            }
            return true;
        });
    }
    // Both lists must be sorted for the merge below, and m_Current becomes the m_Touching that the
    // next step searches.
    std::sort(m_Current.begin(), m_Current.end());
    std::sort(m_Swept.begin(), m_Swept.end());
    m_Swept.erase(std::unique(m_Swept.begin(), m_Swept.end(),
                              [](const Pair& a, const Pair& b) { return a.key == b.key; }),
                  m_Swept.end());

    // A swept pair can be older than this step, and its slot may have been freed and given to
    // another collider; comparing serials exposes that.
    auto stillLive = [this](const Pair& pair) {
        const Proxy& d = m_Proxies[static_cast<std::size_t>(pair.detector)];
        const Proxy& t = m_Proxies[static_cast<std::size_t>(pair.trigger)];
        return d.live && t.live && d.serial == (pair.key >> 32) && t.serial == (pair.key & 0xFFFFFFFFu);
    };
    m_Begun.clear();
    // A pair already touching in the previous step is dropped, so an enter event fires at the
    // start of a contact and not on each step of it.
    auto consider = [&](const Pair& pair) {
        if (!std::binary_search(m_Touching.begin(), m_Touching.end(), pair) && stillLive(pair))
            m_Begun.push_back(pair);
    };
    // Merge the overlaps found now with the ones swept through since the
    // last step; a pair in both begins once.
    std::size_t i = 0, j = 0;
    while (i < m_Current.size() || j < m_Swept.size()) {
        // Current keys 1 and 4 with swept keys 2 and 4 yield 1, 2, 4: on a tie the swept copy is
        // skipped.
        if (j == m_Swept.size() || (i < m_Current.size() && m_Current[i].key <= m_Swept[j].key)) {
            if (j < m_Swept.size() && m_Swept[j].key == m_Current[i].key) ++j;
            consider(m_Current[i++]);
        } else {
            consider(m_Swept[j++]);
        }
    }
    // Swapped before delivery, so when a handler disables a collider, Unregister removes its pairs
    // from the new list. A trigger merely swept through is not kept, so passing it again begins a
    // new contact.
    m_Touching.swap(m_Current);
    m_Swept.clear();
    if (m_Begun.empty()) return;

    m_Events.clear();
    // Slots may be freed or reused by the handlers, so the pairs are turned into collider
    // references before the first one runs.
    for (const Pair& pair : m_Begun) {
        m_Events.emplace_back(m_Proxies[static_cast<std::size_t>(pair.detector)].collider);
        m_Events.emplace_back(m_Proxies[static_cast<std::size_t>(pair.trigger)].collider);
    }
    m_Stepping = true;
    for (std::size_t e = 0; e + 1 < m_Events.size(); e += 2) {
        Collider* detector = m_Events[e].Get();
        Collider* trigger = m_Events[e + 1].Get();
        // A handler earlier in this step may have switched one of them off.
        if (!detector || !trigger || !detector->InPhysicsWorld() || !trigger->InPhysicsWorld()) continue;
        Deliver(*detector, *trigger);
        Deliver(*trigger, *detector);
    }
    m_Stepping = false;
    m_Events.clear();
}

void PhysicsWorld::Deliver(Collider& self, Collider& other) {
    SceneObject& owner = self.Owner();
    // Index loop: a handler may add components to this object.
    for (std::size_t k = 0; k < owner.Components().size(); ++k) {
        // Fetched by index on each round, as an added component may move the storage.
        Component* c = owner.Components()[k].get();
        if (c && !c->IsDestroying()) c->DispatchTriggerEnter(other);
    }
}

}  // namespace engine
