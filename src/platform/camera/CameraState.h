#pragma once
// What a virtual camera computes each frame, stage by stage.

#include "platform/core/Math.h"

namespace engine {

// The pipeline of a virtual camera, in order. Extensions are called after each.
enum class CameraStage { Body, Aim, Noise, Finalize };

struct CameraState {
    Vec3 rawPosition{0.f};
    Quat rawOrientation{1.f, 0.f, 0.f, 0.f};
    // Added on top of the raw pose (noise); never fed back into the raw pose.
    Vec3 positionCorrection{0.f};
    Quat orientationCorrection{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f;  // vertical, degrees

    Vec3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quat FinalOrientation() const { return rawOrientation * orientationCorrection; }
};

// Blends two states; `t` 0 gives `from`, 1 gives `to` (no easing here).
CameraState BlendStates(const CameraState& from, const CameraState& to, float t);

}  // namespace engine
