#pragma once
// Base of every collider. A collider takes part in physics while it is
// enabled and its object is active: it joins its World's PhysicsWorld in
// OnEnable and leaves it in OnDisable. Its layer is its object's layer.
//
// Shapes follow their object's transform. The physics world picks up moved
// objects at SyncTransforms (run by every fixed step and on request),
// comparing transform versions so objects that did not move cost one
// comparison; a character mover re-reads the colliders around it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Shape.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;      // overlaps are reported as trigger contacts; nothing is blocked
    // This collider starts trigger contacts with the triggers it touches.
    bool DetectTriggers() const { return m_DetectTriggers; }
    void SetDetectTriggers(bool detect);

    int Layer() const;
    // World-space box around the shape, from the current transform. Asked
    // of many colliders every frame, so the common answer (the box of the
    // last sync still stands) is found inline.
    engine::Bounds Bounds() const {
        if (m_Proxy >= 0 && Owner().TransformVersion() == m_Version && !ParametersChanged()) return m_Bounds;
        return BuildBounds();
    }
    // The shape as the physics world last synchronised it.
    const WorldShape& Shape() const { return m_Shape; }
    bool InPhysicsWorld() const { return m_Proxy >= 0; }
    // Shape parameters (center, size, radius...) are read when the collider
    // joins the physics world and again at the sync after; a collider whose
    // parameters change later calls this so the next sync reads them. Moves
    // of its object need nothing: the physics world watches them.
    void ShapeChanged();

    // Builds the world shape from the current transform and parameters.
    virtual WorldShape ComputeShape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // True when a shape parameter changed since the last CaptureParameters.
    virtual bool ParametersChanged() const = 0;
    virtual void CaptureParameters() = 0;

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    // Rebuilds the shape when the transform or the parameters changed.
    bool Refresh(bool force);
    engine::Bounds BuildBounds() const;

    WorldShape m_Shape;
    engine::Bounds m_Bounds;
    std::uint32_t m_Version = 0;
    std::uint32_t m_Serial = 0;
    int m_Proxy = -1;
    Collider* m_NextOnOwner = nullptr;  // the owner's other colliders in the physics world
    bool m_WarnedOutside = false;
    bool m_DetectTriggers = false;
    bool m_AxisAligned = false;  // a box whose axes are world axes: its bounds are its shape
    // Its bounds are the shape's own extent along each world axis (every
    // shape but a wedge turned off the world axes, whose box is larger).
    bool m_TightBounds = false;
    bool m_HasShape = false;     // m_Shape, m_Bounds and m_AxisAligned were built at least once
};

}  // namespace engine
