/*
 * Places its object at the target's position plus a fixed offset each late update, easing only the
 * height. An origin shift moves the object at once through a subscription held while it is
 * enabled.
 */
#include "character/CameraFollow.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tarnwick {

void CameraFollow::OnEnable() {
    m_OriginShift = engine::SegmentGenerator::OnOriginShift.Subscribe([this](engine::Vec3 delta) {
        Owner().SetPosition(Owner().Position() - delta);
    });
}

void CameraFollow::OnDisable() { m_OriginShift.Reset(); }

// Replaces any offset set earlier. The placed view is kept only if the target starts at the world
// origin.
void CameraFollow::OnStart() { offset = Owner().Position(); }

void CameraFollow::OnLateUpdate() {
    if (!target) return;
    const engine::Vec3 t = target->Position();
    float ground = t.y;
    engine::RaycastHit hit;
    // The default query layers: everything but "Ignore Raycast".
    const engine::LayerMask mask = engine::AllLayers & ~engine::Layers::Bit(engine::Layers::IgnoreRaycast);
    // With no ground within 2.5 units, the target's own height is followed.
    if (engine::PhysicsWorld::Of(GetWorld()).Raycast(t, {0.f, -1.f, 0.f}, 2.5f, mask, hit)) ground = hit.point.y;
    // A 0.1 s frame closes half the gap at speed 5; the clamp prevents overshoot.
    y += (ground - y) * std::clamp(engine::Time::DeltaTime() * speedFollow, 0.f, 1.f);
    Owner().SetPosition({t.x + offset.x, y + offset.y, t.z + offset.z});
}

}  // namespace Tarnwick
