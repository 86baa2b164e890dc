#include "platform/physics/Collider.h"

#include <cstring>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

int Collider::Layer() const { return Owner().Layer(); }

// Bounds() keeps the box of the last sync while the object and the
// parameters are as they were then (the same product would be made again).
Bounds Collider::BuildBounds() const { return geom::ShapeBounds(ComputeShape()); }

void Collider::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void Collider::OnDisable() {
    // Looks the service up without creating it, since Of would add one just to leave it.
    if (PhysicsWorld* physics = GetWorld().Service<PhysicsWorld>()) physics->Unregister(*this);
}

void Collider::SetDetectTriggers(bool detect) {
    if (detect == m_DetectTriggers) return;
    m_DetectTriggers = detect;
    if (m_Proxy >= 0) PhysicsWorld::Of(GetWorld()).DetectorChanged(*this);
}

void Collider::ShapeChanged() {
    if (m_Proxy >= 0) PhysicsWorld::Of(GetWorld()).Reshaped(*this);
}

bool Collider::Refresh(bool force) {
    const std::uint32_t version = Owner().TransformVersion();
    if (!force && version == m_Version && !ParametersChanged()) return false;
    m_Version = version;
    CaptureParameters();
    const WorldShape shape = ComputeShape();
    // A shape that only moved has the extents and alignment it had: the
    // bounds' size and the alignment depend on nothing but the kind, axes,
    // half sizes and radii, so when those bits are the same they are kept.
    const bool onlyMoved = m_HasShape && shape.kind == m_Shape.kind &&
                           std::memcmp(shape.axis, m_Shape.axis, sizeof shape.axis) == 0 &&
                           std::memcmp(&shape.half, &m_Shape.half, sizeof shape.half) == 0 &&
                           std::memcmp(&shape.radius, &m_Shape.radius, sizeof shape.radius) == 0 &&
                           std::memcmp(&shape.halfCore, &m_Shape.halfCore, sizeof shape.halfCore) == 0;
    m_Shape = shape;
    m_HasShape = true;
    if (onlyMoved) {
        m_Bounds.center = shape.center;
        return true;
    }
    m_Bounds = geom::ShapeBounds(m_Shape);
    m_AxisAligned = m_Shape.kind == ShapeKind::Box && geom::IsAxisAligned(m_Shape);
    m_TightBounds = m_Shape.kind != ShapeKind::Wedge || geom::IsAxisAligned(m_Shape);
    return true;
}

}  // namespace engine
