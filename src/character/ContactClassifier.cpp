#include "character/ContactClassifier.h"

#include <algorithm>

namespace Tarnwick {

namespace {
// Midpoint of the overlap of [aMin, aMax] and [bMin, bMax]. Touching boxes
// may not overlap on every axis; the midpoint of the crossed interval still
// says on which side the contact lies.
float OverlapMid(float aMin, float aMax, float bMin, float bMax) {
    return (std::max(aMin, bMin) + std::min(aMax, bMax)) * 0.5f;
}
}  // namespace

HitX ClassifyHitX(const engine::Bounds& c, const engine::Bounds& rb) {
    const float m = OverlapMid(c.min().x, c.max().x, rb.min().x, rb.max().x) - c.min().x;
    if (m > c.size.x - 0.33f) return HitX::Right;
    if (m < 0.33f) return HitX::Left;
    return HitX::Mid;
}

HitY ClassifyHitY(const engine::Bounds& c, const engine::Bounds& rb) {
    const float f = (OverlapMid(c.min().y, c.max().y, rb.min().y, rb.max().y) - rb.min().y) / rb.size.y;
    if (f < 0.2f) return HitY::Low;
    if (f < 0.33f) return HitY::Down;
    if (f < 0.66f) return HitY::Mid;
    return HitY::UP;
}

HitZ ClassifyHitZ(const engine::Bounds& c, const engine::Bounds& rb) {
    const float f = (OverlapMid(c.min().z, c.max().z, rb.min().z, rb.max().z) - rb.min().z) / rb.size.z;
    if (f < 0.25f) return HitZ::Backward;
    if (f < 0.66f) return HitZ::Mid;
    return HitZ::Forward;
}

}  // namespace Tarnwick
