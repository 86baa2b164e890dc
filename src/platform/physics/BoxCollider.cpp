/*
 * Places a box with its object's transform and keeps a copy of the centre and size, so later edits
 * to them can be detected.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"

namespace engine {

WorldShape BoxCollider::ComputeShape() const { return geom::MakeBox(Owner().LocalToWorld(), center, size); }

bool BoxCollider::ParametersChanged() const { return center != m_SyncedCenter || size != m_SyncedSize; }

void BoxCollider::CaptureParameters() {
    m_SyncedCenter = center;
    m_SyncedSize = size;
}

}  // namespace engine
