#pragma once
// Tweens of interface values: a rectangle's anchored position, a group's
// alpha, a graphic's colour. Each targets what it moves.

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

namespace UITweens {
Tween AnchorPos(RectTransform& rect, Vec2 end, float duration);
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Color(Graphic& graphic, Vec4 end, float duration);
}  // namespace UITweens

}  // namespace engine
