#pragma once
// The engine's vector types. Only the core GLM types; extensions stay in .cpp files.

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline Quat IdentityQuat() { return Quat(1.f, 0.f, 0.f, 0.f); }

// Moves `current` toward `target` by at most `maxDelta`, never overshooting.
float MoveTowards(float current, float target, float maxDelta);

// Critically damped spring step toward `target`; `velocity` is the caller's
// state. Stable for any dt; no speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Quat QuatFromEulerDegrees(Vec3 degrees);
// The rotation whose +Z points along `forward` with +Y as close to `up` as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0.f, 1.f, 0.f));
Vec3 RotateVector(const Quat& q, Vec3 v);
}  // namespace engine
