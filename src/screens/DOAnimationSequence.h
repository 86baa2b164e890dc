#pragma once
// A spring-back scale pulse on a button whenever it becomes selected.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace Tarnwick {

class UIButton;

class DOAnimationSequence : public engine::Component {
public:
    struct Animation {
        float duration = 0.3f;  // seconds (the pulse lasts half of it)
        float scaleTo = 0.12f;  // punch strength
        int vibrato = 2;
        float elasticity = 0.5f;
    };
    Animation UIScale;
    engine::Tween onSelectTweener;
    engine::Ref<UIButton> button;

    void PlayScaleAnimation();

protected:
    void OnCreate() override;

private:
    engine::Subscription m_OnSelect;
};

}  // namespace Tarnwick
