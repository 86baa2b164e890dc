/*
 * Subscribes to the select event of the button on the same object and answers it with a punch of
 * that object's scale.
 */
#include "screens/DOAnimationSequence.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "uikit/UIButton.h"

namespace Tarnwick {

void DOAnimationSequence::OnCreate() {
    button = Owner().GetComponent<UIButton>();
    if (UIButton* b = button.Get()) m_OnSelect = b->OnSelectEvent.Subscribe([this] { PlayScaleAnimation(); });
}

void DOAnimationSequence::PlayScaleAnimation() {
    // With the default duration, selecting again within 0.15 seconds starts no second pulse on top
    // of the first.
    if (onSelectTweener.IsActive()) return;
    onSelectTweener = engine::Tweens::PunchScale(Owner(), engine::Vec3(UIScale.scaleTo), UIScale.duration * 0.5f,
                                                 UIScale.vibrato, UIScale.elasticity)
                          .SetRealTime();
}

}  // namespace Tarnwick
