#pragma once
// A sphere in its object's frame; the largest axis of the object's scale
// scales the radius.

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vec3 center{0.f};     // local, object units
    float radius = 0.5f;  // object units

    WorldShape ComputeShape() const override;

protected:
    bool ParametersChanged() const override;
    void CaptureParameters() override;

private:
    Vec3 m_SyncedCenter{0.f};
    float m_SyncedRadius = 0.5f;
};

}  // namespace engine
