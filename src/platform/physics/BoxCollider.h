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
    bool m_SyncedNaN = false;  // a synced value is not a number (never equal to itself)
    // The axes and half sizes last built, with the matrix columns and size
    // they came from: an object that only moves (a train, a pulled coin)
    // keeps them, and only its centre is worked out again.
    struct Frame {
        Vec3 columns[3];
        Vec3 size;
        Vec3 axis[3];
        Vec3 half;
    };
    mutable Frame m_Frame{};
    mutable bool m_HasFrame = false;
};

}  // namespace engine
