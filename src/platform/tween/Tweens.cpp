/*
 * Builds ready-made tweens on top of TweenSystem::Create. A factory passes two lambdas: one stores
 * the start and end in TweenValues when the tween starts, the other maps the eased progress to a
 * value and sets it. Because the start is read that late, a tween placed in a sequence continues
 * from wherever the earlier ones left the value. The tweens on scene objects hold a raw pointer
 * and rely on SetTarget to stop them once the object is destroyed.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine::Tweens {

namespace {
TweenSystem& System() { return TweenSystem::Of(World::Current()); }

// Quat's constructor takes w first while the Vec4 keeps it last, so the two helpers must agree on
// the order.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
}  // namespace

Tween Sequence() { return System().CreateSequence(); }

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return System().Create(
        duration, [get = std::move(get), end](TweenValues& v) { v.from.x = get(); v.to.x = end; },
        [set = std::move(set)](const TweenValues& v, float t) { set(v.from.x + (v.to.x - v.from.x) * t); });
}

Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
    return System().Create(
        duration,
        [get = std::move(get), end](TweenValues& v) {
            const Vec2 s = get();
            v.from = Vec4(s, 0.f, 0.f);
            v.to = Vec4(end, 0.f, 0.f);
        },
        [set = std::move(set)](const TweenValues& v, float t) {
            set(Vec2(v.from) + (Vec2(v.to) - Vec2(v.from)) * t);
        });
}

Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    return System().Create(
        duration,
        [get = std::move(get), end](TweenValues& v) {
            v.from = Vec4(get(), 0.f);
            v.to = Vec4(end, 0.f);
        },
        [set = std::move(set)](const TweenValues& v, float t) {
            set(Vec3(v.from) + (Vec3(v.to) - Vec3(v.from)) * t);
        });
}

Tween Scale(SceneObject& object, Vec3 end, float duration) {
    SceneObject* o = &object;
    return To([o] { return o->LocalScale(); }, [o](Vec3 s) { o->SetLocalScale(s); }, end, duration).SetTarget(object);
}

Tween LocalMove(SceneObject& object, Vec3 end, float duration) {
    SceneObject* o = &object;
    return To([o] { return o->LocalPosition(); }, [o](Vec3 p) { o->SetLocalPosition(p); }, end, duration)
        .SetTarget(object);
}

Tween Rotate(SceneObject& object, Vec3 eulerDegrees, float duration) {
    SceneObject* o = &object;
    const Quat end = QuatFromEulerDegrees(eulerDegrees);
    return System()
        .Create(
            duration,
            [o, end](TweenValues& v) {
                v.from = FromQuat(o->LocalRotation());
                // The shorter arc: q and -q are the same rotation.
                v.to = FromQuat(glm::dot(o->LocalRotation(), end) < 0.f ? -end : end);
            },
            [o](const TweenValues& v, float t) {
                o->SetLocalRotation(glm::normalize(glm::slerp(ToQuat(v.from), ToQuat(v.to), t)));
            })
        .SetTarget(object);
}

float PunchCurve(float t, int vibrato, float elasticity) {
    // Eases that undershoot bring t below 0: the punch then swings the other way.
    if (t >= 1.f || t <= -1.f) return 0.f;
    const float swings = static_cast<float>(std::max(1, vibrato));
    // Each swing is half a sine period, alternately outward and backward. With vibrato 10 and
    // elasticity 0.5, t = 0.05 gives 1 * 0.95 = 0.95 and t = 0.15 gives -1 * 0.5 * 0.85 = -0.425.
    const float wave = std::sin(t * swings * std::numbers::pi_v<float>);
    const float decay = 1.f - std::abs(t);
    // Backward swings are scaled by the elasticity.
    return (wave >= 0.f ? wave : wave * std::clamp(elasticity, 0.f, 1.f)) * decay;
}

// The easing is set to linear because PunchCurve shapes the motion itself.
Tween PunchScale(SceneObject& object, Vec3 punch, float duration, int vibrato, float elasticity) {
    SceneObject* o = &object;
    return System()
        .Create(
            duration,
            [o, punch, vibrato, elasticity](TweenValues& v) {
                v.from = Vec4(o->LocalScale(), 0.f);
                // Here `to` holds the offset at full swing, not an end value; the curve is 0 at t
                // = 1, so the scale lands back on `from`.
                v.to = Vec4(punch, 0.f);
                v.extra = Vec4(static_cast<float>(vibrato), elasticity, 0.f, 0.f);
            },
            [o](const TweenValues& v, float t) {
                const float k = PunchCurve(t, static_cast<int>(v.extra.x), v.extra.y);
                o->SetLocalScale(Vec3(v.from) + Vec3(v.to) * k);
            })
        .SetTarget(object)
        .SetEase(Ease::Linear);
}

}  // namespace engine::Tweens
