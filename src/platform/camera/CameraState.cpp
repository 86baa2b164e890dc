/*
 * Blends positions and field of view linearly and orientations by slerp, with t held to 0..1. Raw
 * pose and corrections are blended apart, so noise stays out of the blended raw pose.
 */
#include "platform/camera/CameraState.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace engine {

CameraState BlendStates(const CameraState& from, const CameraState& to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    CameraState out;
    out.rawPosition = glm::mix(from.rawPosition, to.rawPosition, t);
    out.rawOrientation = glm::slerp(from.rawOrientation, to.rawOrientation, t);
    out.positionCorrection = glm::mix(from.positionCorrection, to.positionCorrection, t);
    out.orientationCorrection = glm::slerp(from.orientationCorrection, to.orientationCorrection, t);
    out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t;
    return out;
}

}  // namespace engine
