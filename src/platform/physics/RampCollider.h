#pragma once
// A wedge for ramps: the box (center, size) cut by the plane through the
// bottom edge of its front face (local -Z) and the top edge of its back face
// (local +Z). Something running along +Z meets the slope and climbs it; the
// back face is a vertical wall of the full height.

#include "platform/physics/Collider.h"

namespace engine {

class RampCollider : public Collider {
public:
    Vec3 center{0.f};  // local, object units: centre of the enclosing box
    Vec3 size{1.f};    // local, object units: width, rise, run

    WorldShape ComputeShape() const override;
    // Slope of the top face in degrees, in world units.
    float SlopeDegrees() const;

protected:
    bool ParametersChanged() const override;
    void CaptureParameters() override;

private:
    Vec3 m_SyncedCenter{0.f};
    Vec3 m_SyncedSize{1.f};
};

}  // namespace engine
