#pragma once
// Keeps the gameplay camera on the runner: follows its lane with a short
// critically damped lag, stays a fixed distance behind it along Z, and holds
// its height through jumps and falls, following the runner's true height only
// once it lands, while it rolls or while it flies the jetpack. Sits on the gameplay virtual camera's
// object and acts after one stage of that camera's pipeline.

#include "platform/camera/CameraExtension.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class VirtualCamera;
}

namespace Tarnwick {

class Character;

// Where the gameplay camera sits relative to the runner's feet: high enough
// to see over barriers, close enough that the runner reads clearly from behind.
inline constexpr engine::Vec3 kGameplayCameraOffset{0.f, 24.f, -44.f};
inline constexpr float kGameplayCameraPitch = 14.f;  // degrees down
inline constexpr float kGameplayCameraFieldOfView = 62.f;

class InfiniteRunnerCamera : public engine::CameraExtension {
public:
    engine::Ref<Character> character;  // empty: Character::main
    engine::CameraStage m_ApplyAfter = engine::CameraStage::Aim;
    engine::Vec3 m_Offset{0.f};  // camera offset from the followed point, world units
    float smoothTimeX = 0.3f;    // seconds
    float xPos = 0.f;            // velocity state of the lateral smoothing
    float smoothTimeY = 0.3f;    // seconds
    float yPos = 0.f;            // velocity state of the vertical smoothing
    float lastGroundPos = 0.f;   // the runner's height when it was last grounded
    // However fast the runner changes lane, the lag never carries it further
    // from the middle of the picture than this share of the view's half width
    // at the runner's distance (a portrait view is only about 30 units wide there).
    float keepInView = 0.45f;
    // On a wide screen the portrait lens shows the runner small among a lot of
    // ground and sky: it looks through a longer lens instead (vertical, degrees).
    float landscapeFieldOfView = 44.f;

    void PostPipelineStageCallback(engine::VirtualCamera& vcam, engine::CameraStage stage,
                                   engine::CameraState& state, float deltaTime) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOriginShift(engine::Vec3 delta);
    engine::Subscription m_OriginShift;
};

// Gives a scene's gameplay camera the runner follow (with the framing above),
// its lens and pitch, and a silent noise stage for the shake service.
InfiniteRunnerCamera& SetupGameplayCamera(engine::VirtualCamera& gameplay);

}  // namespace Tarnwick
