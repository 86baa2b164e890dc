/*
 * Builds the wedge from the owner's current transform on each call; parameter changes are found by
 * comparing with the values last captured.
 */
#include "platform/physics/RampCollider.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

WorldShape RampCollider::ComputeShape() const {
    return geom::MakeBox(Owner().LocalToWorld(), center, size, ShapeKind::Wedge);
}

float RampCollider::SlopeDegrees() const {
    const WorldShape s = ComputeShape();
    // No run means a vertical wall; half extents 1 and 1 give 45.
    if (s.half.z <= 0.f) return 90.f;
    return std::atan2(s.half.y, s.half.z) * 57.2957795f;
}

bool RampCollider::ParametersChanged() const { return center != m_SyncedCenter || size != m_SyncedSize; }

void RampCollider::CaptureParameters() {
    m_SyncedCenter = center;
    m_SyncedSize = size;
}

}  // namespace engine
