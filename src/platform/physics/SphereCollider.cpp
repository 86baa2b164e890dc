/*
 * Scales a local centre and radius into a world sphere, and detects parameter edits by exact
 * comparison with the last captured pair, which CaptureParameters must refresh.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

WorldShape SphereCollider::ComputeShape() const {
    const Vec3 s = glm::abs(Owner().LossyScale());
    return geom::MakeSphere(Owner().TransformPoint(center), radius * std::max({s.x, s.y, s.z}));
}

bool SphereCollider::ParametersChanged() const { return center != m_SyncedCenter || radius != m_SyncedRadius; }

void SphereCollider::CaptureParameters() {
    m_SyncedCenter = center;
    m_SyncedRadius = radius;
}

}  // namespace engine
