/*
 * Stepping, smoothing and rotation helpers built on GLM. They hold no state of their own: the
 * smoothing velocity lives with the caller, who passes the same variable back each step.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace engine {

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself lets callers compare for arrival exactly: from 9 toward 10 with
    // a step of 3 gives 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Critically damped spring, integrated with the usual rational
    // approximation of exp(-x) so the step stays stable for large dt.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // With smoothTime 0.5 and dt 0.25, x is 1 and decay about 0.368; from 0 at rest toward 10, the
    // result is about 2.63.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    // `temp` must be taken first, as it needs the incoming velocity.
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        velocity = dt > 0.f ? (result - target) / dt : 0.f;
    }
    return result;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // Each axis is damped and stopped at its target independently.
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// GLM applies the x rotation first, then y, then z.
Quat QuatFromEulerDegrees(Vec3 degrees) { return Quat(glm::radians(degrees)); }

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return IdentityQuat();
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Looking straight up or down: any right-hand axis will do.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0.f, 0.f, 1.f), f);
    r = glm::normalize(r);
    // This cross order keeps the basis right-handed, as quat_cast needs: forward +Z and up +Y give
    // the identity.
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Vec3 RotateVector(const Quat& q, Vec3 v) { return q * v; }

}  // namespace engine
