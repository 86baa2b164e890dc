#include "platform/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>

namespace engine::geom {

namespace {

// Mostly compared with squared lengths, where it stands for a length of 1e-6.
constexpr float kTiny = 1e-12f;

Vec3 SafeNormalize(Vec3 v, Vec3 fallback) {
    const float len2 = glm::dot(v, v);
    return len2 > kTiny ? v / std::sqrt(len2) : fallback;
}

// Plain dot products invert the frame only because the axes are orthonormal, which MakeBox
// enforces. For a direction, subtract two converted points or dot with the axes directly, so that
// the centre drops out.
Vec3 ToLocal(const WorldShape& s, Vec3 p) {
    const Vec3 d = p - s.center;
    return {glm::dot(d, s.axis[0]), glm::dot(d, s.axis[1]), glm::dot(d, s.axis[2])};
}

Vec3 FromLocal(const WorldShape& s, Vec3 l) { return s.center + s.axis[0] * l.x + s.axis[1] * l.y + s.axis[2] * l.z; }

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment shrunk to a point would divide by zero below; either end serves as the answer.
    if (len2 <= kTiny) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

Vec2 ClosestOnSegment2(Vec2 a, Vec2 b, Vec2 p) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= kTiny) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

// The wedge's cross-section in its local (y, z) plane: front-bottom,
// back-bottom, back-top.
void WedgeTriangle(const WorldShape& s, Vec2 (&t)[3]) {
    t[0] = {-s.half.y, -s.half.z};
    t[1] = {-s.half.y, s.half.z};
    t[2] = {s.half.y, s.half.z};
}

// Here p.x is local y and p.y is local z. The last term is the slope plane, which passes through
// the box centre: with half y 1 and half z 2, the point y 0, z 1 gives -1 and is inside, while y
// 0.5, z 0 gives 1 and is above the slope.
bool InsideWedgeSection(const WorldShape& s, Vec2 p) {
    return p.x >= -s.half.y && p.y <= s.half.z && p.x * s.half.z - p.y * s.half.y <= 0.f;
}

// Nearest point of a box or wedge to `l`, both in the shape's own frame.
Vec3 LocalClosest(const WorldShape& s, Vec3 l) {
    if (s.kind == ShapeKind::Box) return glm::clamp(l, -s.half, s.half);
    // A wedge is a prism along x, so x clamps on its own and the rest is a nearest-point search in
    // the triangle. A point inside the section keeps its y and z; outside, the nearest of the
    // three edges wins.
    const float x = std::clamp(l.x, -s.half.x, s.half.x);
    Vec2 yz(l.y, l.z);
    if (!InsideWedgeSection(s, yz)) {
        Vec2 t[3];
        WedgeTriangle(s, t);
        Vec2 best = ClosestOnSegment2(t[0], t[1], yz);
        for (int i = 1; i < 3; ++i) {
            const Vec2 c = ClosestOnSegment2(t[i], t[(i + 1) % 3], yz);
            if (glm::dot(c - yz, c - yz) < glm::dot(best - yz, best - yz)) best = c;
        }
        yz = best;
    }
    return {x, yz.x, yz.y};
}

// Convex polytope view of a box or wedge: vertices, outward faces
// (n . x <= d inside) and edge directions, for separating-axis tests.
struct Poly {
    // Sized for the larger case of each: a box fills 8 vertices, 6 faces and 3 edge directions, a
    // wedge 6, 5 and 4.
    Vec3 v[8];
    int nv = 0;
    Vec3 fn[6];
    float fd[6];
    int nf = 0;
    Vec3 e[4];
    int ne = 0;
};

void AddFace(Poly& p, Vec3 n, Vec3 through) {
    p.fn[p.nf] = n;
    p.fd[p.nf] = glm::dot(n, through);
    ++p.nf;
}

// Parallel edges are listed once, because the separating-axis test only needs directions.
Poly MakePoly(const WorldShape& s) {
    Poly p;
    const Vec3 h = s.half;
    if (s.kind == ShapeKind::Box) {
        for (int i = 0; i < 8; ++i) {
            const Vec3 l((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            p.v[p.nv++] = FromLocal(s, l);
        }
        for (int i = 0; i < 3; ++i) {
            AddFace(p, s.axis[i], s.center + s.axis[i] * h[i]);
            AddFace(p, -s.axis[i], s.center - s.axis[i] * h[i]);
            p.e[p.ne++] = s.axis[i];
        }
        return p;
    }
    Vec2 t[3];
    WedgeTriangle(s, t);
    for (int x = 0; x < 2; ++x) {
        for (const Vec2& yz : t) p.v[p.nv++] = FromLocal(s, Vec3(x ? h.x : -h.x, yz.x, yz.y));
    }
    AddFace(p, s.axis[0], s.center + s.axis[0] * h.x);
    AddFace(p, -s.axis[0], s.center - s.axis[0] * h.x);
    AddFace(p, -s.axis[1], s.center - s.axis[1] * h.y);
    AddFace(p, s.axis[2], s.center + s.axis[2] * h.z);
    // The slope's normal leans up and towards the front. The plane runs through the box centre, so
    // the centre serves as its point. With neither rise nor run the normal falls back to the up
    // axis.
    AddFace(p, SafeNormalize(s.axis[1] * h.z - s.axis[2] * h.y, s.axis[1]), s.center);
    p.e[p.ne++] = s.axis[0];
    p.e[p.ne++] = s.axis[1];
    p.e[p.ne++] = s.axis[2];
    // The slope's own edge, from front-bottom to back-top, is the one wedge edge not parallel to a
    // box axis.
    p.e[p.ne++] = SafeNormalize(s.axis[2] * h.z + s.axis[1] * h.y, s.axis[2]);
    return p;
}

void Project(const Poly& p, Vec3 axis, float& lo, float& hi) {
    lo = hi = glm::dot(p.v[0], axis);
    for (int i = 1; i < p.nv; ++i) {
        const float d = glm::dot(p.v[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Separating axes for a static or linearly moving pair; for a moving pair
// the faces of the swept volume add the motion crossed with every edge.
// Returns false when some axis separates the pair over the whole sweep.
bool SweptSat(const Poly& target, const Poly& mover, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
    // The interval [enter, exit] is the time during which the projections overlap on every axis
    // tested so far; once it is empty, the pair never touches.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    Vec3 best = -dir;
    const bool moving = glm::dot(dir, dir) > kTiny;
    auto test = [&](Vec3 axis) {
        const float len2 = glm::dot(axis, axis);
        // Cross products of nearly parallel edges have no usable direction, so they are skipped
        // and count as not separating.
        if (len2 < 1e-10f) return true;
        axis /= std::sqrt(len2);
        float p0, p1, q0, q1;
        Project(target, axis, p0, p1);
        Project(mover, axis, q0, q1);
        const float v = moving ? glm::dot(dir, axis) : 0.f;
        // Without motion along this axis the gap cannot change, so the projections must overlap
        // already. Touching counts as overlap. A static pair takes this path on every axis.
        if (std::fabs(v) < 1e-9f) return q1 >= p0 && q0 <= p1;
        // Times at which the projections first and last touch. With the target at [5, 6], the
        // mover at [0, 1] and v = 1, they are 4 and 6. A negative v reverses them, hence the swap.
        float t0 = (p0 - q1) / v, t1 = (p1 - q0) / v;
        if (t0 > t1) std::swap(t0, t1);
        // The axis that overlaps last decides the moment of contact, so it also supplies the
        // normal.
        if (t0 > enter) {
            enter = t0;
            best = axis;
        }
        exit = std::min(exit, t1);
        return enter <= exit;
    };
    for (int i = 0; i < target.nf; ++i)
        if (!test(target.fn[i])) return false;
    for (int i = 0; i < mover.nf; ++i)
        if (!test(mover.fn[i])) return false;
    for (int i = 0; i < target.ne; ++i)
        for (int j = 0; j < mover.ne; ++j)
            if (!test(glm::cross(target.e[i], mover.e[j]))) return false;
    if (moving) {
        for (int i = 0; i < target.ne; ++i)
            if (!test(glm::cross(dir, target.e[i]))) return false;
        for (int j = 0; j < mover.ne; ++j)
            if (!test(glm::cross(dir, mover.e[j]))) return false;
    }
    if (!moving) {
        distance = 0.f;
        normal = best;
        return true;
    }
    // A negative exit means the overlap lies wholly behind the start of the sweep.
    if (exit < 0.f || enter > maxDistance) return false;
    // Already overlapping at the start: the entry axis lies in the past and says nothing useful,
    // so the normal simply opposes the motion.
    if (enter <= 0.f) {
        distance = 0.f;
        normal = -dir;
        return true;
    }
    distance = enter;
    // Axes are tested without regard to sign; the reported normal has to face against the motion.
    normal = glm::dot(best, dir) > 0.f ? -best : best;
    return true;
}

// Solves t*t + 2bt + cc = 0, which leaves out the squared length of d and so needs it to be 1.
// Only the nearer root is taken; a negative one means the sphere lies behind the ray.
bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 d, float& t) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc < 0.f) return false;  // starts inside
    const float disc = b * b - cc;
    if (disc < 0.f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.f;
}

}  // namespace

namespace {
// The default axes, to the bit: most boxes (segment parts, every query) keep them.
bool IdentityAxes(const WorldShape& s) {
    static const Vec3 kAxes[3] = {Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 1.f)};
    return std::memcmp(s.axis, kAxes, sizeof kAxes) == 0;
}
}  // namespace

bool IsAxisAligned(const WorldShape& s) {
    if (IdentityAxes(s)) return true;
    for (const Vec3& a : s.axis) {
        const int zeros = (a.x == 0.f) + (a.y == 0.f) + (a.z == 0.f);
        if (zeros != 2 || std::fabs(a.x + a.y + a.z) != 1.f) return false;
    }
    return true;
}

Vec3 AlignedExtents(const WorldShape& s) {
    return glm::abs(s.axis[0]) * s.half.x + glm::abs(s.axis[1]) * s.half.y + glm::abs(s.axis[2]) * s.half.z;
}

WorldShape MakeBox(const Mat4& m, Vec3 localCenter, Vec3 localSize, ShapeKind kind) {
    WorldShape s;
    s.kind = kind;
    s.center = Vec3(m * Vec4(localCenter, 1.f));
    Vec3 axes[3];
    float scale[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 col(m[i]);
        scale[i] = glm::length(col);
        // A column scaled to zero has no direction; the matching world axis stands in, and its
        // half extent comes out as 0.
        axes[i] = scale[i] > 1e-9f ? col / scale[i] : Vec3(i == 0, i == 1, i == 2);
    }
    // Keep the axes orthonormal even under a sheared parent chain; the sign of
    // each axis is kept so a mirrored wedge still rises the mirrored way.
    s.axis[0] = SafeNormalize(axes[0], Vec3(1.f, 0.f, 0.f));
    s.axis[1] = SafeNormalize(axes[1] - s.axis[0] * glm::dot(s.axis[0], axes[1]), Vec3(0.f, 1.f, 0.f));
    Vec3 z = axes[2] - s.axis[0] * glm::dot(s.axis[0], axes[2]) - s.axis[1] * glm::dot(s.axis[1], axes[2]);
    const Vec3 c = glm::cross(s.axis[0], s.axis[1]);
    // If the third column lies in the plane of the first two, nothing is left to normalise and the
    // cross product completes the frame, signed to agree with that column where it can.
    s.axis[2] = SafeNormalize(z, glm::dot(c, axes[2]) < 0.f ? -c : c);
    // The column lengths carry the scale: a size of 4 under a scale of 3 gives a half extent of 6.
    // A negative size is read as its magnitude, so only the matrix can mirror a wedge.
    for (int i = 0; i < 3; ++i) s.half[i] = std::fabs(localSize[i]) * 0.5f * scale[i];
    return s;
}

WorldShape MakeOrientedBox(Vec3 center, Vec3 halfExtents, Quat rotation) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = glm::abs(halfExtents);
    // Queries along the world axes are the common case. Turning the unit
    // vectors by the identity (with positive zeros) gives them back exactly,
    // and they are the shape's default axes.
    static constexpr Quat kIdentity{1.f, 0.f, 0.f, 0.f};
    if (std::memcmp(&rotation, &kIdentity, sizeof rotation) == 0) return s;
    s.axis[0] = rotation * Vec3(1.f, 0.f, 0.f);
    s.axis[1] = rotation * Vec3(0.f, 1.f, 0.f);
    s.axis[2] = rotation * Vec3(0.f, 0.f, 1.f);
    return s;
}

WorldShape MakeSphere(Vec3 center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

WorldShape MakeCapsule(Vec3 center, float radius, float halfCore) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = std::fabs(radius);
    // A negative core length becomes 0, which leaves a capsule that behaves as a sphere.
    s.halfCore = std::max(0.f, halfCore);
    return s;
}

Bounds ShapeBounds(const WorldShape& s) {
    Vec3 ext(0.f);
    switch (s.kind) {
    case ShapeKind::Box:
    case ShapeKind::Wedge:
        // Along the default axes with sizes above zero and finite, the sum
        // below is each half size plus positive zeros: the half sizes themselves.
        if (s.half.x > 0.f && s.half.y > 0.f && s.half.z > 0.f && std::isfinite(s.half.x + s.half.y + s.half.z) &&
            IdentityAxes(s)) {
            return Bounds(s.center, s.half * 2.f);
        }
        ext = glm::abs(s.axis[0]) * s.half.x + glm::abs(s.axis[1]) * s.half.y + glm::abs(s.axis[2]) * s.half.z;
        break;
    case ShapeKind::Sphere:
        ext = Vec3(s.radius);
        break;
    case ShapeKind::Capsule:
        ext = glm::abs(s.axis[1]) * s.halfCore + Vec3(s.radius);
        break;
    }
    return Bounds(s.center, ext * 2.f);
}

// A point inside the solid is its own nearest point, so callers read a distance of 0 as touching
// or inside.
Vec3 ClosestPoint(const WorldShape& s, Vec3 p) {
    switch (s.kind) {
    case ShapeKind::Box:
    case ShapeKind::Wedge:
        return FromLocal(s, LocalClosest(s, ToLocal(s, p)));
    case ShapeKind::Sphere: {
        const Vec3 d = p - s.center;
        const float len2 = glm::dot(d, d);
        // Returning here also keeps a point at the exact centre away from the division below.
        if (len2 <= s.radius * s.radius) return p;
        return s.center + d * (s.radius / std::sqrt(len2));
    }
    case ShapeKind::Capsule: {
        const Vec3 q = ClosestOnSegment(s.CoreA(), s.CoreB(), p);
        const Vec3 d = p - q;
        const float len2 = glm::dot(d, d);
        if (len2 <= s.radius * s.radius) return p;
        return q + d * (s.radius / std::sqrt(len2));
    }
    }
    return p;
}

namespace {

// Parameters in (0, 1) where p + d t crosses the line n . q = c of the
// wedge's (y, z) section.
void AddCrossing(Vec2 p, Vec2 d, Vec2 n, float c, float* out, int& count) {
    const float dn = glm::dot(d, n);
    if (std::fabs(dn) <= kTiny) return;
    const float t = (c - glm::dot(p, n)) / dn;
    // The ends are left out because PolytopeMinimum evaluates t = 0 and t = 1 itself.
    if (t > 0.f && t < 1.f) out[count++] = t;
}

// Exact nearest points between the segment p + d t (t in [0, 1], the shape's
// frame) and a box or wedge. Half the squared distance is convex in t and its
// slope g(t) = d . (p(t) - nearest(p(t))) is continuous, rising and linear
// while p(t) stays in one Voronoi region of the shape (inside, a face, an
// edge or a vertex). So the minimum is where g changes sign; between two
// region boundaries g is linear and its root is found exactly.
float PolytopeMinimum(const WorldShape& s, Vec3 p, Vec3 d) {
    // For a box of half size 1 and a segment from (0, 3, 0) with d = (4, -4, 0), the slope is -8
    // at the start and 12 at the end. The cuts fall at 0.25 and 0.5 with slopes -4 and 4, so the
    // root is t = 0.375: the point (1.5, 1.5, 0), nearest to the corner edge at (1, 1).
    auto slope = [&](float t) {
        const Vec3 q = p + d * t;
        return glm::dot(d, q - LocalClosest(s, q));
    };
    const float g0 = slope(0.f);
    // The distance already grows from the start, or d is zero, so the first end is nearest.
    if (g0 >= 0.f) return 0.f;
    const float g1 = slope(1.f);
    if (g1 <= 0.f) return 1.f;

    // Region boundaries: the box's face planes; for a wedge the x planes and,
    // in the (y, z) section, the three edge lines and the six lines through
    // the corners at right angles to the edges. A boundary crossed outside
    // the region it bounds only splits a linear stretch in two.
    float cuts[16];
    // A box yields at most 6 cuts and a wedge 2 + 9 = 11, so 16 slots are enough.
    int n = 0;
    const int planes = s.kind == ShapeKind::Box ? 3 : 1;
    for (int i = 0; i < planes; ++i) {
        if (std::fabs(d[i]) <= kTiny) continue;
        for (float side : {-s.half[i], s.half[i]}) {
            const float t = (side - p[i]) / d[i];
            if (t > 0.f && t < 1.f) cuts[n++] = t;
        }
    }
    if (s.kind == ShapeKind::Wedge) {
        Vec2 tri[3];
        WedgeTriangle(s, tri);
        const Vec2 p2(p.y, p.z), d2(d.y, d.z);
        for (int i = 0; i < 3; ++i) {
            const Vec2 u = tri[i], v = tri[(i + 1) % 3];
            const Vec2 e = v - u;
            const Vec2 normal(-e.y, e.x);
            AddCrossing(p2, d2, normal, glm::dot(normal, u), cuts, n);
            AddCrossing(p2, d2, e, glm::dot(e, u), cuts, n);
            AddCrossing(p2, d2, e, glm::dot(e, v), cuts, n);
        }
    }
    // The walk below needs the cuts in rising order, so that each neighbouring pair encloses one
    // linear stretch. Duplicates only make an empty stretch.
    std::sort(cuts, cuts + n);

    float lo = 0.f, glo = g0;
    for (int i = 0; i <= n; ++i) {
        const float hi = i < n ? cuts[i] : 1.f;
        const float ghi = i < n ? slope(hi) : g1;
        // The slope was negative up to lo, so the first stretch that ends at zero or above holds
        // the minimum.
        if (ghi >= 0.f) {
            const float span = ghi - glo;
            return span > 0.f ? std::clamp(lo + (hi - lo) * (-glo / span), lo, hi) : lo;
        }
        lo = hi;
        glo = ghi;
    }
    return 1.f;
}

// Parameters of the nearest points of the segments p1 + d1 s and p2 + d2 t,
// both in [0, 1].
void SegmentSegment(Vec3 p1, Vec3 d1, Vec3 p2, Vec3 d2, float& s, float& t) {
    const Vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    // Each segment that is only a point is handled apart, because the general solution divides by
    // both squared lengths.
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.f;
        return;
    }
    if (a <= kTiny) {
        s = 0.f;
        t = std::clamp(f / e, 0.f, 1.f);
        return;
    }
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
        return;
    }
    const float b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    // Parallel segments: any s serves, so start from the first end.
    s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
    // The best t for the chosen s. If it falls off the second segment it is clamped, and s must
    // then be solved again for that end; keeping the old s would give a pair that is not nearest.
    t = (b * s + f) / e;
    if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
    } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
    }
}

}  // namespace

namespace {
// The box or ramp case of ClosestToSegment, from the segment in the shape's frame.
SegmentContact PolytopeToSegment(const WorldShape& s, Vec3 a, Vec3 b, Vec3 p, Vec3 d) {
    SegmentContact out;
    const float t = PolytopeMinimum(s, p, d);
    const Vec3 q = p + d * t;
    const Vec3 near = LocalClosest(s, q);
    out.onSegment = a + (b - a) * t;
    out.onShape = FromLocal(s, near);
    const Vec3 gap = q - near;
    out.distance = std::sqrt(glm::dot(gap, gap));
    return out;
}
}  // namespace

SegmentContact ClosestToSegmentOrApart(const WorldShape& s, Vec3 a, Vec3 b, float radius, float slop, bool& apart) {
    apart = false;
    // A ramp's nearest point to a point rounded onto its slope may be that
    // point itself, a hair outside its box: only boxes take the floor.
    if (s.kind != ShapeKind::Box) return ClosestToSegment(s, a, b);
    const Vec3 p = ToLocal(s, a);
    const Vec3 d = ToLocal(s, b) - p;
    // Every point the exact search can pick is p + d t with t in [0, 1], and
    // rounding keeps each coordinate between p's and (p + d)'s. The box's
    // nearest point is the clamp of the picked one, so on each axis the exact
    // gap is at least the gap between those coordinates and the box, worked
    // out with the same subtractions; the squares, sum and root only keep
    // that order. A coordinate that is not finite leaves it to the exact search.
    const Vec3 e = p + d;
    if (!std::isfinite(p.x + p.y + p.z + e.x + e.y + e.z)) return PolytopeToSegment(s, a, b, p, d);
    Vec3 floor(0.f);
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min(p[i], e[i]), hi = std::max(p[i], e[i]);
        if (lo > s.half[i]) {
            floor[i] = lo - s.half[i];
        } else if (hi < -s.half[i]) {
            floor[i] = -s.half[i] - hi;
        }
    }
    const float least = std::sqrt(glm::dot(floor, floor));
    if (least > 1e-5f && radius - least <= slop) {
        apart = true;
        return {};
    }
    return PolytopeToSegment(s, a, b, p, d);
}

SegmentContact ClosestToSegment(const WorldShape& s, Vec3 a, Vec3 b) {
    SegmentContact out;
    switch (s.kind) {
    case ShapeKind::Sphere:
        out.onSegment = ClosestOnSegment(a, b, s.center);
        out.onShape = ClosestPoint(s, out.onSegment);
        break;
    case ShapeKind::Capsule: {
        float u, v;
        const Vec3 ca = s.CoreA(), cb = s.CoreB();
        SegmentSegment(a, b - a, ca, cb - ca, u, v);
        out.onSegment = a + (b - a) * u;
        const Vec3 core = ca + (cb - ca) * v;
        const Vec3 d = out.onSegment - core;
        const float len2 = glm::dot(d, d);
        out.onShape = len2 <= s.radius * s.radius ? out.onSegment : core + d * (s.radius / std::sqrt(len2));
        break;
    }
    case ShapeKind::Box:
    case ShapeKind::Wedge: {
        const Vec3 p = ToLocal(s, a);
        return PolytopeToSegment(s, a, b, p, ToLocal(s, b) - p);
    }
    }
    out.distance = glm::length(out.onSegment - out.onShape);
    return out;
}

// How far, and which way, to push the capsule with core a-b and the given radius out of the shape.
// A depth of 0 or less means no push is needed.
Push CorePenetration(const WorldShape& s, Vec3 a, Vec3 b, float radius) {
    Push out;
    if (s.IsPolytope()) {
        const Poly p = MakePoly(s);
        out.depth = std::numeric_limits<float>::infinity();
        for (int i = 0; i < p.nf; ++i) {
            const Vec3 n = p.fn[i];
            // Moves the deeper end to radius beyond the face plane: with the plane at 1, the lower
            // end at 0.8 and a radius of 0.5, the push is 0.7. The face needing the least push
            // wins.
            const float need = p.fd[i] - std::min(glm::dot(n, a), glm::dot(n, b)) + radius;
            if (need < out.depth) {
                out.depth = need;
                out.normal = n;
            }
        }
        return out;
    }
    const Vec3 core = s.kind == ShapeKind::Capsule ? ClosestOnSegment(s.CoreA(), s.CoreB(), (a + b) * 0.5f) : s.center;
    const Vec3 q = ClosestOnSegment(a, b, core);
    Vec3 d = q - core;
    // Round shapes push sideways only; with no horizontal offset the direction falls back to +Y.
    d.y = 0.f;
    out.normal = SafeNormalize(d, Vec3(0.f, 1.f, 0.f));
    out.depth = s.radius + radius - glm::length(q - core);
    return out;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box && IsAxisAligned(a) && IsAxisAligned(b)) {
        // Every face normal and edge cross product of two such boxes is a
        // world axis, so the separating-axis test is these three interval
        // tests, with the very same corner coordinates.
        const Vec3 ea = AlignedExtents(a), eb = AlignedExtents(b);
        const Vec3 a0 = a.center - ea, a1 = a.center + ea, b0 = b.center - eb, b1 = b.center + eb;
        return a1.x >= b0.x && a0.x <= b1.x && a1.y >= b0.y && a0.y <= b1.y && a1.z >= b0.z && a0.z <= b1.z;
    }
    if (a.kind == ShapeKind::Sphere) {
        const Vec3 d = ClosestPoint(b, a.center) - a.center;
        return glm::dot(d, d) <= a.radius * a.radius;
    }
    if (b.kind == ShapeKind::Sphere) return Overlaps(b, a);
    if (a.kind == ShapeKind::Capsule) return ClosestToSegment(b, a.CoreA(), a.CoreB()).distance <= a.radius;
    if (b.kind == ShapeKind::Capsule) return Overlaps(b, a);
    float d;
    Vec3 n;
    return SweptSat(MakePoly(a), MakePoly(b), Vec3(0.f), 0.f, d, n);
}

namespace {
// The slab test of a ray against a convex solid given face by face: face(k)
// says how far the ray's origin lies inside face k (> 0 on the inner side),
// how fast the ray moves out along its normal, and the normal. The entry
// distance and the normal of the face entered; false when the ray misses,
// enters beyond maxDistance or starts inside.
struct RayFace {
    float dist;
    float denom;
    Vec3 normal;
};
template <class Face>
bool ClipRay(int faces, Face face, float maxDistance, float& distance, Vec3& normal) {
    float enter = 0.f, exit = maxDistance;
    Vec3 n(0.f);
    bool inside = true;
    for (int k = 0; k < faces; ++k) {
        const RayFace f = face(k);
        if (f.dist <= 1e-6f) inside = false;
        if (std::fabs(f.denom) < 1e-12f) {
            if (f.dist < 0.f) return false;
            continue;
        }
        const float t = f.dist / f.denom;
        if (f.denom < 0.f) {
            if (t >= enter) {
                enter = t;
                n = f.normal;
            }
        } else {
            exit = std::min(exit, t);
        }
        if (enter > exit) return false;
    }
    if (inside || glm::dot(n, n) == 0.f) return false;
    distance = enter;
    normal = n;
    return true;
}
}  // namespace

bool Raycast(const WorldShape& s, Vec3 o, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
    switch (s.kind) {
    case ShapeKind::Box: {
        // In the box's own frame, its six faces in pairs along each axis: no
        // corners to build.
        const Vec3 lo = ToLocal(s, o);
        const Vec3 ld(glm::dot(dir, s.axis[0]), glm::dot(dir, s.axis[1]), glm::dot(dir, s.axis[2]));
        return ClipRay(
            6,
            [&](int k) {
                const int i = k / 2;
                const float side = k % 2 == 0 ? 1.f : -1.f;
                return RayFace{s.half[i] - side * lo[i], side * ld[i], s.axis[i] * side};
            },
            maxDistance, distance, normal);
    }
    case ShapeKind::Wedge: {
        const Poly p = MakePoly(s);
        return ClipRay(
            p.nf, [&](int i) { return RayFace{p.fd[i] - glm::dot(p.fn[i], o), glm::dot(p.fn[i], dir), p.fn[i]}; },
            maxDistance, distance, normal);
    }
    case ShapeKind::Sphere: {
        float t;
        if (!RaySphere(s.center, s.radius, o, dir, t) || t > maxDistance) return false;
        distance = t;
        normal = SafeNormalize(o + dir * t - s.center, -dir);
        return true;
    }
    case ShapeKind::Capsule: {
        const Vec3 a = s.CoreA(), b = s.CoreB();
        const Vec3 q0 = ClosestOnSegment(a, b, o);
        if (glm::dot(o - q0, o - q0) < s.radius * s.radius) return false;
        float best = std::numeric_limits<float>::infinity();
        float t;
        if (RaySphere(a, s.radius, o, dir, t)) best = std::min(best, t);
        if (RaySphere(b, s.radius, o, dir, t)) best = std::min(best, t);
        const Vec3 u = s.axis[1];
        const float len = 2.f * s.halfCore;
        const Vec3 m = o - a;
        const Vec3 dp = dir - u * glm::dot(dir, u);
        const Vec3 mp = m - u * glm::dot(m, u);
        const float qa = glm::dot(dp, dp);
        if (qa > kTiny) {
            const float qb = glm::dot(mp, dp);
            const float qc = glm::dot(mp, mp) - s.radius * s.radius;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.f) {
                t = (-qb - std::sqrt(disc)) / qa;
                const float along = glm::dot(m + dir * t, u);
                if (t >= 0.f && along >= 0.f && along <= len) best = std::min(best, t);
            }
        }
        if (!(best <= maxDistance)) return false;
        distance = best;
        const Vec3 hit = o + dir * best;
        normal = SafeNormalize(hit - ClosestOnSegment(a, b, hit), -dir);
        return true;
    }
    }
    return false;
}

namespace {
// The axis a unit direction runs along (either way), or -1 when it is not one.
int AlongAxis(Vec3 dir) {
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        if (std::fabs(dir[k]) == 1.f && dir[i] == 0.f && dir[j] == 0.f) return k;
    }
    return -1;
}

bool FiniteBox(const WorldShape& s) {
    return std::isfinite(s.center.x + s.center.y + s.center.z + s.half.x + s.half.y + s.half.z);
}

// Two boxes on the default axes, swept along one of them: the separating-axis
// test's own sums, on the only projections it makes. Every vertex of such a
// box lies at its centre plus or minus its half size, to the bit, on each
// axis, and so does every projection the full test takes. Across the sweep
// the test only asks whether the spans overlap; along it the first axis it
// tries is the target's own face axis, which sets the entry and exit the
// later axes along the sweep repeat (their spans are the same, negated).
bool AlignedBoxSweep(const WorldShape& target, const WorldShape& box, Vec3 dir, int k, float maxDistance,
                     float& distance, Vec3& normal) {
    float p0[3], p1[3], q0[3], q1[3];
    for (int i = 0; i < 3; ++i) {
        p0[i] = target.center[i] - target.half[i];
        p1[i] = target.center[i] + target.half[i];
        q0[i] = box.center[i] - box.half[i];
        q1[i] = box.center[i] + box.half[i];
        if (i != k && !(q1[i] >= p0[i] && q0[i] <= p1[i])) return false;
    }
    const float v = dir[k];
    float enter = (p0[k] - q1[k]) / v, exit = (p1[k] - q0[k]) / v;
    if (enter > exit) std::swap(enter, exit);
    if (exit < 0.f || enter > maxDistance) return false;
    if (enter <= 0.f) {
        distance = 0.f;
        normal = -dir;
        return true;
    }
    distance = enter;
    const Vec3 best = target.axis[k];
    normal = glm::dot(best, dir) > 0.f ? -best : best;
    return true;
}
}  // namespace

bool BoxSweep(const WorldShape& target, const WorldShape& box, Vec3 dir, float maxDistance, float& distance,
              Vec3& normal) {
    if (target.kind == ShapeKind::Box && box.kind == ShapeKind::Box && IdentityAxes(target) && IdentityAxes(box) &&
        FiniteBox(target) && FiniteBox(box)) {
        if (const int k = AlongAxis(dir); k >= 0) return AlignedBoxSweep(target, box, dir, k, maxDistance, distance, normal);
    }
    if (target.IsPolytope()) return SweptSat(MakePoly(target), MakePoly(box), dir, maxDistance, distance, normal);
    // Round targets: conservative advancement. The gap shrinks by at most the
    // distance travelled, so stepping by the gap never skips the contact.
    WorldShape moved = box;
    float t = 0.f;
    for (int i = 0; i < 64; ++i) {
        moved.center = box.center + dir * t;
        Vec3 onTarget, onBox;
        float gap;
        if (target.kind == ShapeKind::Sphere) {
            onBox = ClosestPoint(moved, target.center);
            gap = glm::length(onBox - target.center) - target.radius;
            onTarget = target.center;
        } else {
            const SegmentContact c = ClosestToSegment(moved, target.CoreA(), target.CoreB());
            gap = c.distance - target.radius;
            onTarget = c.onSegment;
            onBox = c.onShape;
        }
        if (gap <= 1e-3f) {
            distance = t;
            normal = t == 0.f ? -dir : SafeNormalize(onBox - onTarget, -dir);
            return true;
        }
        t += gap;
        if (t > maxDistance) return false;
    }
    return false;
}

}  // namespace engine::geom
