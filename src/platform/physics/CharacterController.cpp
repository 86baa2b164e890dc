/*
 * Moves an upright capsule through nearby solids in short sub-steps, correcting its position after
 * each one and reporting where it was blocked. Move gathers the colliders within reach into
 * m_Solids and m_Triggers, then hands each sub-step to Resolve, which gets depth and normal from
 * ContactWith and may climb a ledge through TryStep. Both helpers read m_Solids, so they rely on
 * Move having filled it for the current move. Only at the end is the result written to the owner
 * object, and m_Grounded carries over so that the next move may step up at once.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr float kSlop = 1e-4f;       // penetration left alone
constexpr float kGiveUp = 1e-2f;     // penetration that undoes a sub-step
constexpr float kStepClear = 0.01f;  // gap left under the capsule after a step up
constexpr int kMaxSubSteps = 4096;
constexpr int kIterations = 6;
constexpr float kMovedMargin = 4.f;  // world units a collider may have moved since the last sync

bool FiniteVec(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool AabbOverlap(const Bounds& a, const Bounds& b) { return a.Intersects(b); }
// Bounds::Intersects with the second box's corners given.
bool AabbOverlap(const Bounds& a, Vec3 b0, Vec3 b1) {
    const Vec3 a0 = a.min(), a1 = a.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
}  // namespace

CharacterController::CharacterController() {
    SetDetectTriggers(true);
    m_Candidates.reserve(256);
    m_Solids.reserve(128);
    m_Triggers.reserve(128);
}

// Only the centre goes through the full transform; the capsule stays upright however the object is
// turned. Absolute scales keep a mirrored object's sizes positive. At scale 1, height 2 and radius
// 0.5 give a core half length of 0.5.
WorldShape CharacterController::ComputeShape() const {
    const SceneObject& o = Owner();
    const Vec3 s = glm::abs(o.LossyScale());
    const float r = std::fabs(radius) * std::max(s.x, s.z);
    const float h = std::fabs(height) * s.y;
    return geom::MakeCapsule(o.TransformPoint(center), r, h * 0.5f - r);
}

bool CharacterController::ParametersChanged() const {
    return height != m_SyncedHeight || radius != m_SyncedRadius || center != m_SyncedCenter;
}

void CharacterController::CaptureParameters() {
    m_SyncedHeight = height;
    m_SyncedRadius = radius;
    m_SyncedCenter = center;
}

// Without clearing m_Grounded, the first move after enabling again could step up a ledge on the
// strength of old ground.
void CharacterController::OnDisable() {
    Collider::OnDisable();
    m_Grounded = false;
}

// Gives the smallest upward normal component that counts as walkable: 45 degrees gives about
// 0.707. The clamp keeps the cosine above zero.
float CharacterController::CosSlope() const {
    return std::cos(std::clamp(slopeLimit, 0.f, 89.f) * 0.0174532925f);
}

CharacterController::Contact CharacterController::ContactWith(const Solid& solid, Vec3 pos, float r,
                                                              float halfCore, float slop) const {
    Contact c;
    const engine::Bounds mine(pos, Vec3(2.f * r, 2.f * (halfCore + r), 2.f * r));
    if (!AabbOverlap(mine, solid.lo, solid.hi)) return c;
    const Vec3 a = pos - Vec3(0.f, halfCore, 0.f), b = pos + Vec3(0.f, halfCore, 0.f);
    bool apart = false;
    const geom::SegmentContact near = geom::ClosestToSegmentOrApart(solid.collider->m_Shape, a, b, r, slop, apart);
    if (apart) return c;
    // Outside the shape, depth is the radius less the distance: 0.5 and 0.45 give 0.05. It can be
    // negative, so callers test it against a threshold. At a distance near zero the difference has
    // no usable direction, so CorePenetration supplies the normal instead.
    if (near.distance > 1e-5f) {
        c.depth = r - near.distance;
        c.normal = (near.onSegment - near.onShape) / near.distance;
        return c;
    }
    const geom::Push push = geom::CorePenetration(solid.collider->m_Shape, a, b, r);
    c.depth = push.depth;
    c.normal = push.normal;
    return c;
}

// Lifts by the height of the solid's bounding box, not its surface at the point of contact. With
// the foot at 0, a top at 0.25 and stepOffset 0.3, the lift is 0.26. pos changes only if the
// lifted capsule is clear of all solids, this one included.
bool CharacterController::TryStep(const Solid& solid, Vec3& pos, float r, float halfCore) const {
    const float foot = pos.y - halfCore - r;
    const float top = solid.hi.y;
    if (top <= foot || top - foot > stepOffset) return false;
    const Vec3 lifted = pos + Vec3(0.f, top - foot + kStepClear, 0.f);
    for (const Solid& other : m_Solids) {
        if (ContactWith(other, lifted, r, halfCore, kSlop).depth > kSlop) return false;
    }
    pos = lifted;
    return true;
}

// Gauss-Seidel over the nearby solids: each contact is pushed out on its own,
// walkable ground straight up (so running up a ramp keeps the forward speed),
// walls and steep slopes sideways only (so a wall never lifts the mover),
// ceilings along their normal.
bool CharacterController::Resolve(Vec3& pos, float r, float halfCore, float cosSlope, bool grounded,
                                  CollisionFlags& flags) const {
    for (int iter = 0; iter < kIterations; ++iter) {
        bool any = false;
        for (const Solid& solid : m_Solids) {
            const Contact c = ContactWith(solid, pos, r, halfCore, kSlop);
            if (c.depth <= kSlop) continue;
            any = true;
            const Vec3 n = c.normal;
            // Rising by depth / n.y clears the contact along its normal: depth 0.1 at n.y 0.8
            // needs 0.125. The 0.2 floor limits the rise to five times the depth, even when
            // slopeLimit is near 89.
            if (n.y >= cosSlope && n.y >= 0.2f) {
                pos.y += c.depth / n.y;
                flags |= CollisionFlags::Below;
                grounded = true;
            } else if (n.y <= -0.05f) {
                pos += n * c.depth;
                flags |= CollisionFlags::Above;
            } else {
                // grounded is a local copy, so ground met earlier in this call also permits a
                // step.
                if (stepOffset > 0.f && grounded && TryStep(solid, pos, r, halfCore)) {
                    flags |= CollisionFlags::Below;
                    continue;
                }
                const Vec3 h(n.x, 0.f, n.z);
                const float hl = glm::length(h);
                // A sideways push must be longer to clear the same depth: normal (0.8, 0.6, 0) and
                // depth 0.1 give 0.125 along X. Below 0.5 the horizontal part is too small and the
                // push would grow large, so the full normal is used.
                if (hl >= 0.5f) {
                    pos += h * (c.depth / (hl * hl));
                } else {
                    pos += n * c.depth;
                }
                flags |= CollisionFlags::Sides;
            }
        }
        if (!any) return true;
    }
    // The passes ran out with contacts left; a small remainder is accepted, a deeper one makes
    // Move undo the sub-step.
    for (const Solid& solid : m_Solids) {
        if (ContactWith(solid, pos, r, halfCore, kGiveUp).depth > kGiveUp) return false;
    }
    return true;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    m_Flags = CollisionFlags::None;
    if (!IsActiveAndEnabled() || !FiniteVec(motion)) return m_Flags;
    PhysicsWorld& physics = PhysicsWorld::Of(GetWorld());

    const WorldShape cap = ComputeShape();
    const float r = cap.radius, halfCore = cap.halfCore;
    const Vec3 start = cap.center;

    // Everything the capsule could touch on the way: the start and end boxes
    // grown by a step up, the skin, and a margin for colliders that moved
    // since the last sync. Those are re-read here instead of synchronising
    // the whole world for every move.
    engine::Bounds reach = geom::ShapeBounds(cap);
    reach.Encapsulate(engine::Bounds(start + motion, reach.size));
    reach.Expand(2.f * (std::max(stepOffset, 0.f) + skinWidth + kMovedMargin));
    m_Candidates.clear();
    physics.Candidates(reach, m_Candidates);
    // Refresh before the loop below copies box corners into m_Solids, or the capsule would be
    // resolved against old positions.
    for (Collider* c : m_Candidates) physics.Moved(*c);
    m_Solids.clear();
    m_Triggers.clear();
    for (Collider* c : m_Candidates) {
        if (c == this || &c->Owner() == &Owner()) continue;
        if (c->isTrigger) {
            if (DetectTriggers()) m_Triggers.push_back(c);
            continue;
        }
        const int layer = c->Layer();
        if (layer >= 0 && layer < LayerCount && (collisionMask & Layers::Bit(layer)))
            m_Solids.push_back(Solid{c, c->m_Bounds.min(), c->m_Bounds.max()});
    }

    const float length = glm::length(motion);
    // Radius 0.5 allows 0.25 per sub-step, so a motion of 1.1 takes five of 0.22. The 0.02 floor
    // avoids dividing by zero for a zero radius, and zero motion still gets one sub-step, which
    // resolves existing overlaps.
    const float maxStep = std::max(0.5f * r, 0.02f);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / maxStep)), 1, kMaxSubSteps);
    const Vec3 step = motion / static_cast<float>(steps);
    const float cosSlope = CosSlope();
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = m_Grounded;
    Vec3 pos = start;
    for (int i = 0; i < steps; ++i) {
        const Vec3 before = pos;
        pos += step;
        if (!Resolve(pos, r, halfCore, cosSlope, grounded, flags)) {
            pos = before;
            flags |= CollisionFlags::Sides;
            break;
        }
        if (Any(flags & CollisionFlags::Below)) grounded = true;
        if (!m_Triggers.empty()) {
            const WorldShape here = geom::MakeCapsule(pos, r, halfCore);
            const engine::Bounds hereBox = geom::ShapeBounds(here);
            // Tested at the resolved position. A trigger may be noted in several sub-steps;
            // PhysicsWorld::Step drops the duplicates and delivers the contact later.
            for (Collider* t : m_Triggers) {
                if (AabbOverlap(hereBox, t->m_Bounds) && geom::Overlaps(here, t->m_Shape))
                    physics.NoteSweptContact(*this, *t);
            }
        }
    }
    // Resting on the ground without pressing into it still counts as standing.
    if (!Any(flags & CollisionFlags::Below) && motion.y <= 0.f) {
        // The probe only looks down and leaves pos alone. Upward motion skips it, so a jump does
        // not count as standing while the ground is still within skinWidth.
        const Vec3 probe = pos - Vec3(0.f, std::max(skinWidth, 1e-3f), 0.f);
        for (const Solid& solid : m_Solids) {
            const Contact c = ContactWith(solid, probe, r, halfCore, 0.f);
            if (c.depth > 0.f && c.normal.y >= cosSlope) {
                flags |= CollisionFlags::Below;
                break;
            }
        }
    }

    SceneObject& owner = Owner();
    // Applied as a displacement because the capsule's centre may be offset from the object's
    // position. Moved must follow it to refresh this collider's own shape.
    owner.SetPosition(owner.Position() + (pos - start));
    physics.Moved(*this);
    m_Flags = flags;
    m_Grounded = Any(flags & CollisionFlags::Below);
    const float dt = GetWorld().GetTime().deltaTime;
    // Uses the distance actually covered, not the one requested, so running into a wall reads as
    // slow. A zero frame time gives zero velocity.
    m_Velocity = dt > 0.f ? (pos - start) / dt : Vec3(0.f);
    return flags;
}

}  // namespace engine
