#include "platform/physics/BoxCollider.h"

#include <cstring>

#include "platform/core/SceneObject.h"

namespace engine {

WorldShape BoxCollider::ComputeShape() const {
    const Mat4& m = Owner().LocalToWorld();
    const Vec3 columns[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
    // Bits, not values: the same bits give the same axes, whatever they are.
    if (m_HasFrame && std::memcmp(columns, m_Frame.columns, sizeof columns) == 0 &&
        std::memcmp(&size, &m_Frame.size, sizeof size) == 0) {
        WorldShape s;
        s.kind = ShapeKind::Box;
        s.center = Vec3(m * Vec4(center, 1.f));  // as the full build places it
        for (int i = 0; i < 3; ++i) s.axis[i] = m_Frame.axis[i];
        s.half = m_Frame.half;
        return s;
    }
    const WorldShape s = geom::MakeBox(m, center, size);
    for (int i = 0; i < 3; ++i) {
        m_Frame.columns[i] = columns[i];
        m_Frame.axis[i] = s.axis[i];
    }
    m_Frame.size = size;
    m_Frame.half = s.half;
    m_HasFrame = true;
    return s;
}

// Asked of every collider the bot sees, every frame: the same bits answer
// at once (changed only if they hold a NaN, as the comparison of values
// says); other bits are compared as values (a zero of the other sign is no change).
bool BoxCollider::ParametersChanged() const {
    if (std::memcmp(&center, &m_SyncedCenter, sizeof center) == 0 && std::memcmp(&size, &m_SyncedSize, sizeof size) == 0)
        return m_SyncedNaN;
    return center != m_SyncedCenter || size != m_SyncedSize;
}

void BoxCollider::CaptureParameters() {
    m_SyncedCenter = center;
    m_SyncedSize = size;
    m_SyncedNaN = center != center || size != size;
}

}  // namespace engine
