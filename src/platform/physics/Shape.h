#pragma once
// World-space collision shapes and the narrow-phase tests between them.
// Colliders rebuild their WorldShape when their transform or parameters
// change; every query and the character mover work on these.
//
// Boxes and wedges are oriented boxes: a centre, three orthonormal axes and
// half extents along them (object scale folded in). A wedge fills the half of
// its box below the diagonal plane that runs from the bottom of its front
// face (local -Z) to the top of its back face (local +Z).

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Box, Wedge, Sphere, Capsule };

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0.f};
    Vec3 axis[3] = {Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 1.f)};
    Vec3 half{0.f};        // box and wedge: half extents along the axes
    float radius = 0.f;    // sphere and capsule
    float halfCore = 0.f;  // capsule: half length of the core segment along axis[1]

    bool IsPolytope() const { return kind == ShapeKind::Box || kind == ShapeKind::Wedge; }
    Vec3 CoreA() const { return center - axis[1] * halfCore; }
    Vec3 CoreB() const { return center + axis[1] * halfCore; }
};

namespace geom {

// Oriented box from a transform and a box in that transform's local frame.
WorldShape MakeBox(const Mat4& localToWorld, Vec3 localCenter, Vec3 localSize, ShapeKind kind = ShapeKind::Box);
WorldShape MakeOrientedBox(Vec3 center, Vec3 halfExtents, Quat rotation);
WorldShape MakeSphere(Vec3 center, float radius);
WorldShape MakeCapsule(Vec3 center, float radius, float halfCore);

Bounds ShapeBounds(const WorldShape& s);

// Each axis is a world axis exactly (either sign): the shape's box is its
// bounds, and tests between such boxes are interval tests.
bool IsAxisAligned(const WorldShape& s);
// Half extents along the world axes of a box or wedge, its bounds' half size.
Vec3 AlignedExtents(const WorldShape& s);

// The point of `s` nearest to `p`; `p` itself when it lies inside.
Vec3 ClosestPoint(const WorldShape& s, Vec3 p);

struct SegmentContact {
    float distance = 0.f;  // 0 when the segment touches or enters the shape
    Vec3 onSegment{0.f};
    Vec3 onShape{0.f};
};
// Nearest points between the segment [a, b] and the shape.
SegmentContact ClosestToSegment(const WorldShape& s, Vec3 a, Vec3 b);
// The same, unless the shape is a box that a sphere of `radius` swept along
// the segment can reach no deeper than `slop` into: a floor under the
// distance (the gap between the segment's box and the shape's, in the
// shape's frame, which the exact distance can only exceed, rounding
// included) shows it first. Then `apart` is set and nothing else worked out.
SegmentContact ClosestToSegmentOrApart(const WorldShape& s, Vec3 a, Vec3 b, float radius, float slop, bool& apart);

// Direction and distance that push the segment [a, b], grown by `radius`, out
// of a solid it has entered with its core. Used only when the core itself
// touches the shape, so the nearest-point normal is undefined.
struct Push {
    Vec3 normal{0.f, 1.f, 0.f};
    float depth = 0.f;
};
Push CorePenetration(const WorldShape& s, Vec3 a, Vec3 b, float radius);

bool Overlaps(const WorldShape& a, const WorldShape& b);

// Ray from `origin` along unit `dir`. A ray that starts inside a shape does
// not hit it.
bool Raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal);

// Sweeps the oriented box `box` along unit `dir`. A box that already overlaps
// the target hits at distance 0 with the normal against the sweep.
bool BoxSweep(const WorldShape& target, const WorldShape& box, Vec3 dir, float maxDistance, float& distance,
              Vec3& normal);

}  // namespace geom
}  // namespace engine
