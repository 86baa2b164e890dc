#pragma once
// Ready-made tweens of the current World: values through a getter and a
// setter, and the scale, rotation, position and punch of scene objects. Each
// targets what it moves, so it dies quietly with it. Interface tweens
// (anchored positions, group alpha) live with the interface layer.

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace engine {

class SceneObject;

namespace Tweens {

Tween Sequence();
// From the getter's value at the start to `end`.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);

Tween Scale(SceneObject& object, Vec3 end, float duration);
// Local rotation to these Euler angles (degrees), the shortest way round.
Tween Rotate(SceneObject& object, Vec3 eulerDegrees, float duration);
Tween LocalMove(SceneObject& object, Vec3 end, float duration);
// Scale swings out by `punch` and back `vibrato` times, each swing smaller;
// elasticity 0 swings only outward, 1 as far back as out. Ends where it began.
Tween PunchScale(SceneObject& object, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);

// The punch curve: offset factor for linear progress t (0 at both ends).
float PunchCurve(float t, int vibrato, float elasticity);

}  // namespace Tweens
}  // namespace engine
