#include "platform/camera/CameraState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;

// Bearing about Y of an offset, and the shortest way from one bearing to another.
float Bearing(Vec3 offset) { return std::atan2(offset.x, offset.z); }
float AngleBetween(float from, float to) {
    float d = std::fmod(to - from, 2.f * kPi);
    if (d > kPi) d -= 2.f * kPi;
    if (d < -kPi) d += 2.f * kPi;
    return d;
}

// How a camera's orientation differs from looking straight at its focus.
Quat AimRelativeToFocus(const CameraState& s) {
    return glm::inverse(LookRotation(s.focus - s.rawPosition)) * s.rawOrientation;
}

bool CanOrbit(const CameraState& s) {
    const Vec3 d = s.focus - s.rawPosition;
    // Straight above or below its focus a camera has no bearing to blend.
    return s.hasFocus && d.x * d.x + d.z * d.z > 1e-4f;
}
}  // namespace

CameraState BlendStates(const CameraState& from, const CameraState& to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    CameraState out;
    if (CanOrbit(from) && CanOrbit(to)) {
        const Vec3 a = from.rawPosition - from.focus, b = to.rawPosition - to.focus;
        const float ra = std::sqrt(a.x * a.x + a.z * a.z), rb = std::sqrt(b.x * b.x + b.z * b.z);
        const float bearing = Bearing(a) + AngleBetween(Bearing(a), Bearing(b)) * t;
        const float radius = ra + (rb - ra) * t;
        out.focus = glm::mix(from.focus, to.focus, t);
        out.hasFocus = true;
        out.rawPosition =
            out.focus + Vec3(radius * std::sin(bearing), a.y + (b.y - a.y) * t, radius * std::cos(bearing));
        out.rawOrientation = LookRotation(out.focus - out.rawPosition) *
                             glm::slerp(AimRelativeToFocus(from), AimRelativeToFocus(to), t);
    } else {
        out.rawPosition = glm::mix(from.rawPosition, to.rawPosition, t);
        out.rawOrientation = glm::slerp(from.rawOrientation, to.rawOrientation, t);
    }
    out.positionCorrection = glm::mix(from.positionCorrection, to.positionCorrection, t);
    out.orientationCorrection = glm::slerp(from.orientationCorrection, to.orientationCorrection, t);
    out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t;
    return out;
}

bool PoseWriter::Place(SceneObject& object, Vec3 position, Quat rotation) {
    // Bits, not values: a negative zero would be written as one.
    if (m_Object.Get() == &object && object.TransformVersion() == m_Version &&
        std::memcmp(&position, &m_Position, sizeof position) == 0 &&
        std::memcmp(&rotation, &m_Rotation, sizeof rotation) == 0) {
        return false;
    }
    object.SetPositionAndRotation(position, rotation);
    m_Object = &object;
    m_Version = object.TransformVersion();
    m_Position = position;
    m_Rotation = rotation;
    return true;
}

}  // namespace engine
