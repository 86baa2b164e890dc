/*
 * Builds tweens that read and write interface properties through captured pointers. Positions go
 * through the setter so that the layout is marked dirty; alpha is written directly, as each walk
 * reads it afresh.
 */
#include "platform/ui/UITweens.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::UITweens {

Tween AnchorPos(RectTransform& rect, Vec2 end, float duration) {
    RectTransform* r = &rect;
    return Tweens::To([r] { return r->anchoredPosition; }, [r](Vec2 p) { r->SetAnchoredPosition(p); }, end, duration)
        .SetTarget(rect);
}

Tween Fade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration).SetTarget(group);
}

Tween Color(Graphic& graphic, Vec4 end, float duration) {
    Graphic* g = &graphic;
    return TweenSystem::Of(World::Current())
        .Create(duration, [g, end](TweenValues& v) { v.from = g->color; v.to = end; },
                [g](const TweenValues& v, float t) { g->color = v.from + (v.to - v.from) * t; })
        .SetTarget(graphic);
}

}  // namespace engine::UITweens
