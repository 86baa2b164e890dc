#pragma once
// The coin magnet's collector: every physics step while its object is active
// (the magnet's objects are shown only while the magnet runs) it starts the
// pull of coins around it, which then fly to the runner and are collected.
//
// Two modes: `Sphere` pulls every coin ahead of the runner within `radius`;
// `Ray` looks straight down `verticalLength` while the runner is airborne and
// pulls the coin it finds. The game's magnet uses `Sphere`, placed ahead of
// the runner so its reach covers all three lanes: it is the one that pulls in
// the coins a player sees beside and in front of them.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Tags.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Tarnwick {

class Character;

class MagnetCollector : public engine::Component {
public:
    enum class ColliderType { Sphere = 0, Ray = 1 };

    engine::LayerMask CoinsLayerMask = 0;
    float radius = 40.f;          // world units, sphere mode: reaches over all three lanes (20 apart)
    float verticalLength = 10.f;  // world units, ray mode
    ColliderType _type = ColliderType::Sphere;
    engine::RaycastHit hit;
    engine::SceneObject* thisTr = nullptr;
    std::array<engine::Collider*, 10> array{};
    engine::Ref<Character> characterController;  // the runner; Character::main when empty
    float pullSpeed = 150.f;                     // not used: a pull takes its own second
    engine::Ref<engine::SceneObject> powerupMesh;

    // Coins whose pull this collector started.
    int PullsStarted() const { return m_Pulls; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void CollectSphere(const Character& runner);
    void CollectRay(const Character& runner);
    int m_Pulls = 0;
};

}  // namespace Tarnwick
