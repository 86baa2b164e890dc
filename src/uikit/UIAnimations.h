#pragma once
// The configured steps of a view's show and hide animations, and the kinds
// the views use. Plain values embedded in a view.

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace Tarnwick {

enum class OnStart { DoNothing = 0, Show = 1, Hide = 2, InstantShow = 3, InstantHide = 4 };
enum class VisibilityState { Initialize = -1, Visible = 0, NotVisible = 1, Hiding = 2, Showing = 3 };
enum class MovePosition { Top = 0, Bottom = 1, Left = 2, Right = 3, Center = 4, Custom = 5 };

const char* VisibilityStateName(VisibilityState s);

struct MoveAnimation {
    bool Enable = false;
    engine::Ease EaseType = engine::Ease::Linear;
    float StartDelay = 0.f;  // seconds
    float Duration = 0.f;    // seconds
    MovePosition StartFrom = MovePosition::Top;
    MovePosition MoveEnd = MovePosition::Top;
    engine::Vec2 StartFromV2{0.f};
    engine::Vec2 MoveEndV2{0.f};
};

struct RotateAnimation {
    bool Enable = false;
    engine::Ease EaseType = engine::Ease::Linear;
    float StartDelay = 0.f;
    float Duration = 0.f;
    engine::Vec3 RotateFrom{0.f};  // Euler angles, degrees
    engine::Vec3 RotateTo{0.f};
};

struct ScaleAnimation {
    bool Enable = false;
    engine::Ease EaseType = engine::Ease::Linear;
    float StartDelay = 0.f;
    float Duration = 0.f;
    engine::Vec2 StartScale{0.f};
    engine::Vec2 EndScale{0.f};
    engine::Vec2 Pivot{0.f};
};

struct FadeAnimation {
    bool Enable = false;
    engine::Ease EaseType = engine::Ease::Linear;
    float StartDelay = 0.f;
    float Duration = 0.f;
    float FadeStart = 0.f;
    float FadeEnd = 0.f;
};

}  // namespace Tarnwick
