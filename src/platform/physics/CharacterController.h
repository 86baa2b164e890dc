#pragma once
// The capsule character mover: an upright capsule moved by displacement that
// resolves collisions with the solid colliders around it. It slides along
// walls, steps onto ledges up to stepOffset high, climbs slopes up to
// slopeLimit (ramps), and stands on and runs along the roofs of boxes.
//
// It never passes through a solid: a move is cut into sub-steps no longer
// than half the radius, so the capsule's core segment can never cross a
// surface between two sub-steps however fast it goes or however long the
// frame is, and every sub-step is pushed back out along the surface it met.
// A sub-step that cannot be resolved is undone and the move ends there.
//
// It is also a collider that detects triggers: besides the overlaps found at
// each physics step, every trigger it touches during a move is reported, so
// a thin trigger passed through between two steps still begins a contact.
//
// While the component is disabled the mover does not collide and Move does
// nothing, so code may place the object freely and enable it again.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
public:
    CharacterController();

    float height = 2.f;                  // world units, top to bottom of the capsule
    float radius = 0.5f;                 // world units
    Vec3 center{0.f};                    // local offset of the capsule's centre from the object
    float skinWidth = 0.08f;             // world units; ground this close below still counts as stood on
    float stepOffset = 0.3f;             // world units; the tallest ledge walked onto without a jump
    float slopeLimit = 45.f;             // degrees; steeper surfaces act as walls
    LayerMask collisionMask = AllLayers;  // layers of the solids the mover collides with

    // Moves the object by `motion` (world units), resolving collisions.
    // Returns where the capsule was blocked during this move.
    CollisionFlags Move(Vec3 motion);
    // Stood on something walkable at the end of the last move.
    bool IsGrounded() const { return m_Grounded; }
    CollisionFlags collisionFlags() const { return m_Flags; }
    // The last move's displacement over the frame time.
    Vec3 velocity() const { return m_Velocity; }

    WorldShape ComputeShape() const override;

protected:
    bool ParametersChanged() const override;
    void CaptureParameters() override;
    void OnDisable() override;

private:
    struct Contact {
        float depth = 0.f;
        Vec3 normal{0.f, 1.f, 0.f};
    };
    // A solid the move may meet, with its box's corners worked out once per
    // move (the solids stand still while the capsule is resolved against them).
    struct Solid {
        const Collider* collider;
        Vec3 lo, hi;
    };
    // Contacts no deeper than `slop` may come back as none (depth 0).
    Contact ContactWith(const Solid& solid, Vec3 pos, float r, float halfCore, float slop) const;
    bool Resolve(Vec3& pos, float r, float halfCore, float cosSlope, bool grounded, CollisionFlags& flags) const;
    bool TryStep(const Solid& solid, Vec3& pos, float r, float halfCore) const;
    float CosSlope() const;

    bool m_Grounded = false;
    CollisionFlags m_Flags = CollisionFlags::None;
    Vec3 m_Velocity{0.f};
    std::vector<Collider*> m_Candidates;
    std::vector<Solid> m_Solids;
    std::vector<Collider*> m_Triggers;
    float m_SyncedHeight = 0.f, m_SyncedRadius = 0.f;
    Vec3 m_SyncedCenter{0.f};
};

}  // namespace engine
