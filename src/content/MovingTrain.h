#pragma once
// A train that drives toward the runner. The anchor stands on the track and
// its first child is the train. From activation until auto-pilot the train's
// place follows the runner's distance to the anchor, so the two always meet
// exactly at the anchor whatever the run speed; on auto-pilot it drives on by
// itself at `speed` times the run speed.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class BoxCollider;
class Collider;
class CharacterController;
class SceneObject;
}  // namespace engine

namespace Tarnwick {

class GameController;

class MovingTrain : public engine::Component {
public:
    float speed = 1.f;  // multiple of the runner's approach, or of the run speed on auto-pilot
    engine::Ref<engine::SceneObject> train;
    engine::Ref<engine::BoxCollider> trainCollider;  // not used
    float trainCount = 3.f;                          // not used
    engine::Ref<GameController> game;
    static engine::Ref<engine::CharacterController> characterController;
    // Trains activated and still on the track (a train whose segment is
    // removed leaves the list).
    static std::vector<engine::Ref<MovingTrain>> activeTrains;
    // Room for every train a run can have moving at once, made before play
    // (the segment builder calls it when it first builds a segment with one).
    static void ReserveActiveTrains();
    bool autoPilot = false;
    static float autoPilotActivationDistance;  // 200 world units
    // World units of runner-to-anchor distance beyond which a waiting train stands still.
    static constexpr float kFollowReach = 800.f;
    bool isInitialized = false;
    bool startSound = false;

    void OnActivate();
    // Every listed train whose near end is less than the activation distance
    // ahead of the runner (or behind it) drives on by itself from now on.
    static void ActivateAutoPilot();
    // The train's own collider (null if it has none), looked up once per train
    // object: the horns ask for every moving train every frame.
    const engine::Collider* TrainBody() const;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // Where Follow last placed the train, and the train's transform version
    // just after.
    bool m_Followed = false;
    engine::Vec3 m_FollowedTo{0.f};
    std::uint32_t m_FollowedVersion = 0;
    mutable engine::Ref<engine::SceneObject> m_BodyOf;
    mutable engine::Ref<engine::Collider> m_Body;
    void Initialise();
    void Follow();
};

}  // namespace Tarnwick
