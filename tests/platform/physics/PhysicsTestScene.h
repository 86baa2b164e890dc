#pragma once
// A small runner scene for physics tests: flat ground, boxes and ramps, and
// a capsule mover driven like the runner (gravity, forward speed, jumps).

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/RampCollider.h"

namespace physicstest {

using engine::Vec3;

// Runner-sized capsule: 9 high, radius 2.5, feet at the object's origin.
inline constexpr float kHeight = 9.f;
inline constexpr float kRadius = 2.5f;

class Driver : public engine::Component {
public:
    Vec3 velocity{0.f};    // horizontal velocity; y is integrated from gravity
    float gravity = 200.f;
    float jumpSpeed = 0.f;  // > 0: jump at the next grounded frame
    engine::CharacterController* mover = nullptr;
    engine::CollisionFlags seen = engine::CollisionFlags::None;
    float maxFrontZ = -1e9f;  // furthest the capsule's front reached
    float maxFootY = -1e9f;

protected:
    void OnUpdate() override {
        const float dt = GetWorld().GetTime().deltaTime;
        if (mover->IsGrounded() && m_Vy < 0.f) m_Vy = 0.f;
        if (jumpSpeed > 0.f && mover->IsGrounded()) {
            m_Vy = jumpSpeed;
            jumpSpeed = 0.f;
        }
        m_Vy -= gravity * dt;
        seen |= mover->Move(Vec3(velocity.x * dt, m_Vy * dt, velocity.z * dt));
        if (mover->IsGrounded() && m_Vy < 0.f) m_Vy = 0.f;
        const Vec3 p = Owner().Position();
        maxFrontZ = std::max(maxFrontZ, p.z + kRadius);
        maxFootY = std::max(maxFootY, p.y);
    }

private:
    float m_Vy = 0.f;
};

struct TestScene {
    engine::World world;

    engine::BoxCollider& Box(const char* name, Vec3 position, Vec3 size, int layer = engine::Layers::Obstacle) {
        auto& obj = world.CreateObject(name);
        obj.SetLayer(layer);
        obj.SetPosition(position);
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }
    // Ground whose top is at y = 0.
    engine::BoxCollider& Ground(float fromZ = -100.f, float toZ = 2000.f) {
        return Box("Ground", Vec3(0.f, -1.f, (fromZ + toZ) * 0.5f), Vec3(200.f, 2.f, toZ - fromZ),
                   engine::Layers::Ground);
    }
    // A ramp rising from `frontZ` over `run` to `rise`, standing on y = 0.
    engine::RampCollider& Ramp(float frontZ, float run, float rise, float width = 20.f) {
        auto& obj = world.CreateObject("Ramp");
        obj.SetTag(engine::Tags::Ramp);
        obj.SetLayer(engine::Layers::Obstacle);
        obj.SetPosition(Vec3(0.f, 0.f, frontZ));
        auto& ramp = obj.AddComponent<engine::RampCollider>();
        ramp.center = Vec3(0.f, rise * 0.5f, run * 0.5f);
        ramp.size = Vec3(width, rise, run);
        return ramp;
    }
    Driver& Runner(Vec3 feet, float stepOffset = 1.5f) {
        auto& obj = world.CreateObject("Runner");
        obj.SetLayer(engine::Layers::Player);
        obj.SetPosition(feet);
        auto& mover = obj.AddComponent<engine::CharacterController>();
        mover.height = kHeight;
        mover.radius = kRadius;
        mover.center = Vec3(0.f, kHeight * 0.5f, 0.f);
        mover.skinWidth = 0.08f;
        mover.stepOffset = stepOffset;
        mover.slopeLimit = 45.f;
        auto& driver = obj.AddComponent<Driver>();
        driver.mover = &mover;
        return driver;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
};

inline bool Has(engine::CollisionFlags flags, engine::CollisionFlags f) { return engine::Any(flags & f); }

}  // namespace physicstest
