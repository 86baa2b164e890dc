/*
 * Answers a selection by moving the shared reticle onto its own rectangle, if it has one, raising
 * the event and playing a scale punch.
 */
#include "uikit/SelectIndicatorHelper.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "uikit/UISelectReticle.h"

namespace Tarnwick {

void SelectIndicatorHelper::OnCreate() { ThisRect = Owner().GetComponent<engine::RectTransform>(); }

void SelectIndicatorHelper::OnSelect() {
    if (engine::RectTransform* rt = ThisRect.Get()) UISelectReticle::Instance()->OnChangeParent(rt);
    OnSelectEvent.Invoke();
    // Killing the old punch runs its OnKill handler, which restores scale 1; without that the new
    // punch would start from a half-finished scale.
    if (m_Punch.IsActive()) m_Punch.Kill(false);
    engine::SceneObject* self = &Owner();
    engine::Ref<SelectIndicatorHelper> me(this);
    m_Punch = engine::Tweens::PunchScale(*self, engine::Vec3(0.2f), 0.1f, 1, 0.5f)
                  .SetEase(engine::Ease::InOutBack)
                  .OnComplete([me] {
                      if (me) me->m_Punch = {};
                  })
                  .OnKill([self] { self->SetLocalScale(engine::Vec3(1.f)); });
}

}  // namespace Tarnwick
