#pragma once
// An axis-aligned box in world space, kept as centre and full size.

#include <algorithm>

#include "platform/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0.f};
    Vec3 size{0.f};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 s) : center(c), size(s) {}
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }

    // Points on the faces count as inside, as do touching boxes below.
    bool Contains(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    void Encapsulate(Vec3 p) {
        const Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        *this = FromMinMax(lo, hi);
    }
    void Encapsulate(const Bounds& o) {
        const Vec3 lo = glm::min(min(), o.min()), hi = glm::max(max(), o.max());
        *this = FromMinMax(lo, hi);
    }
    // Grows the size by `amount` on every axis (half on each side).
    void Expand(float amount) { size += Vec3(amount); }
    Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }
};

}  // namespace engine
