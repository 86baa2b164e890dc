#pragma once
// What a virtual camera computes each frame, stage by stage.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {

class SceneObject;

// The pipeline of a virtual camera, in order. Extensions are called after each.
enum class CameraStage { Body, Aim, Noise, Finalize };

struct CameraState {
    Vec3 rawPosition{0.f};
    Quat rawOrientation{1.f, 0.f, 0.f, 0.f};
    // Added on top of the raw pose (noise); never fed back into the raw pose.
    Vec3 positionCorrection{0.f};
    Quat orientationCorrection{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f;  // vertical, degrees
    // The point the camera frames (set by an extension that follows
    // something). A blend between two cameras that both frame a point swings
    // around it instead of cutting across, so what they frame stays in view.
    Vec3 focus{0.f};
    bool hasFocus = false;

    Vec3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quat FinalOrientation() const { return rawOrientation * orientationCorrection; }
};

// Blends two states; `t` 0 gives `from`, 1 gives `to` (no easing here).
// When both frame a point, the position turns around the blended point
// (distance, height and bearing blended apart) and the orientation keeps
// each camera's own aim relative to it, so the framed point stays on screen.
CameraState BlendStates(const CameraState& from, const CameraState& to, float t);

// Puts an object at a world pose, every frame, unless it already stands
// there: the same pose (to the bit) given again with nothing above the
// object moved since would be worked into the same local values, so the
// write, and the move it would announce, is skipped. Cameras that hold still
// (a menu's, a shop's) then cost their children and readers nothing.
class PoseWriter {
public:
    // True when the pose was written (false: the object already stood there).
    bool Place(SceneObject& object, Vec3 position, Quat rotation);

private:
    Ref<SceneObject> m_Object;    // written last; another one is always written
    std::uint32_t m_Version = 0;  // its transform version after the write
    Vec3 m_Position{0.f};
    Quat m_Rotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
