#pragma once
// A box in its object's frame. Rotation and scale of the object apply, so a
// box turned about Y or mirrored by a negative X scale collides as drawn.

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 center{0.f};  // local, object units
    Vec3 size{1.f};    // local, object units

    WorldShape ComputeShape() const override;

protected:
    bool ParametersChanged() const override;
    void CaptureParameters() override;

private:
    Vec3 m_SyncedCenter{0.f};
    Vec3 m_SyncedSize{1.f};
};

}  // namespace engine
