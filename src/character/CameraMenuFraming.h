#pragma once
// Frames the runner in the menu between the menu's heading and its buttons,
// whatever the window's shape: the camera keeps its bearing on the runner and
// moves nearer or further (and up or down) so the whole figure fills the free
// band of the screen. It follows the runner, and names it as its focus, so
// the blend into a run swings around the runner instead of away from it.

#include "platform/camera/CameraExtension.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class Canvas;
}

namespace Tarnwick {

class Character;

// The runner's figure relative to its feet: where its middle is and how much
// room it needs (a little over the tallest skin, cap included), world units.
inline constexpr engine::Vec3 kRunnerFigureCentre{0.f, 5.2f, 0.f};
inline constexpr float kRunnerFigureHeight = 11.5f;
inline constexpr float kRunnerFigureWidth = 8.f;

class CameraMenuFraming : public engine::CameraExtension {
public:
    engine::Ref<Character> character;  // empty: Character::main
    // From the camera toward the runner: ahead of it and to its left, looking
    // slightly down, so the face and the track behind both show.
    engine::Vec3 viewDirection{14.f, -4.f, -30.f};
    // The interface the band is measured in; empty: the whole screen is free.
    engine::Ref<engine::Canvas> canvas;
    float bandTop = 0.f;     // canvas units from the top edge down to the band
    float bandBottom = 0.f;  // canvas units from the bottom edge up to the band
    float fill = 0.9f;       // share of the band's height the figure takes

    void PostPipelineStageCallback(engine::VirtualCamera& vcam, engine::CameraStage stage,
                                   engine::CameraState& state, float deltaTime) override;
    // With a runner to frame, the pose comes from it, the screen and the band alone.
    bool PosesAlone() const override;

    // The band's top and bottom as shares of the screen height from the top.
    void Band(float& top, float& bottom) const;
};

}  // namespace Tarnwick
