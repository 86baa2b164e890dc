/*
 * Sorts pointer, select and submit events into single, double and long click reports. A first
 * pointer click only starts a timer; a second one inside doubleClickTimeThreshold cancels it, and
 * if none comes the timer ends in SubmitHandling, the route OnSubmit takes at once. SubmitHandling
 * reaches the listeners through Press, then leaves FadeBack to end the pressed look.
 * isClickPending, lastClickTime and singleClickCts carry the state from one click to the next.
 */
#include "uikit/UIButton.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "uikit/UISelectReticle.h"
#include "uikit/UIViewBase.h"

namespace Tarnwick {

UIButton::UIButton()
    : m_OnClick(std::make_unique<engine::Event<>>()), m_OnLongClick(std::make_unique<engine::Event<>>()) {}

UIButton::~UIButton() = default;

// The event is made on the first call and the same one is returned from then on, so listeners
// added earlier are kept.
engine::Event<>& UIButton::EnableDoubleClick() {
    if (!m_OnDoubleClick) m_OnDoubleClick = std::make_unique<engine::Event<>>();
    return *m_OnDoubleClick;
}

// The three Bind methods store the subscription in m_Bound, so the caller has no handle to look
// after.
void UIButton::BindClick(std::function<void()> fn) { m_Bound.push_back(m_OnClick->Subscribe(std::move(fn))); }
void UIButton::BindDoubleClick(std::function<void()> fn) { m_Bound.push_back(EnableDoubleClick().Subscribe(std::move(fn))); }
void UIButton::BindLongClick(std::function<void()> fn) { m_Bound.push_back(m_OnLongClick->Subscribe(std::move(fn))); }

float UIButton::GameClock() const { return static_cast<float>(engine::Time::GameTime()); }

void UIButton::OnPointerClick(const engine::PointerEventData&) {
    const float now = GameClock();
    if (isActiveAndInteractable()) clickSound.Play();
    if (isClickPending) {
        // With the 0.25 s default, clicks at 1.00 and 1.20 are 0.20 apart and count as a double
        // click.
        if (now - lastClickTime <= doubleClickTimeThreshold) {
            if (m_OnDoubleClick) m_OnDoubleClick->Invoke();
            DoStateTransition(State::Pressed, false);
            singleClickCts.Cancel();
            engine::Log::Info("UIButton ", Owner().Name(), ": the pending single click was cancelled by a double click");
        }
        isClickPending = false;
    } else {
        singleClickCts.Renew();
        isClickPending = true;
        engine::Ref<UIButton> self(this);
        SingleClickTask = GetWorld().Timers().After(
            doubleClickTimeThreshold,
            [self] {
                // The button may be destroyed during the wait, so the timer holds a Ref and tests
                // it first.
                if (!self) return;
                // The press was heard when it happened; the report is silent.
                self->SubmitHandling(false);
                self->isClickPending = false;
            },
            singleClickCts.Token());
    }
    lastClickTime = now;
}

void UIButton::Press() {
    // Tested when the click is reported, not when it was made: a button disabled during the
    // double-click wait reports nothing.
    if (!isActiveAndInteractable()) return;
    m_OnClick->Invoke();
}

void UIButton::SubmitHandling(bool sound) {
    if (sound && isActiveAndInteractable()) clickSound.Play();
    Press();
    // Listeners run inside Press and may disable or hide the button, so its state is asked again
    // before the pressed look and the routine start.
    if (isActiveAndInteractable()) {
        DoStateTransition(State::Pressed, false);
        StartRoutine(FadeBack());
    }
}

void UIButton::OnSubmit() { SubmitHandling(true); }

engine::Routine UIButton::FadeBack() {
    const float fade = colors.fadeDuration;
    float t = 0.f;
    while (t < fade) {
        // Unscaled time lets the pressed look end even while game time is slowed or stopped.
        t += engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    EvaluateAndTransitionToSelectionState();
}

void UIButton::OnPointerDown(const engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    isPointerDown = true;
    pointerDownTime = GameClock();
    // Every press starts a wait of its own; each looks only at whether the
    // pointer is down when it ends.
    longClickCts.Renew();
    engine::Ref<UIButton> self(this);
    const engine::CancelToken token = longClickCts.Token();
    GetWorld().Timers().After(longClickTimeThreshold, [self, token] {
        // If the pointer goes up after 0.6 s of the 1 s wait and is not pressed again,
        // isPointerDown is false here and nothing is reported.
        if (!self || !self->isPointerDown || token.IsCancelled()) return;
        self->m_OnLongClick->Invoke();
    });
}

void UIButton::OnPointerUp(const engine::PointerEventData& e) {
    isPointerDown = false;
    Selectable::OnPointerUp(e);
}

void UIButton::OnPointerEnter(const engine::PointerEventData& e) {
    Selectable::OnPointerEnter(e);
    // A disabled button takes neither selection nor reticle, yet OnPointerEnterEvent below is
    // still raised for it.
    if (isActiveAndInteractable() && SelectableIndicatorEnable) {
        if (engine::EventSystem* es = UIViewBase::GetEventSystem()) es->SetSelectedGameObject(&Owner());
        if (engine::RectTransform* rt = Rect()) UISelectReticle::Instance()->OnChangeParent(rt);
    }
    OnPointerEnterEvent.Invoke();
}

void UIButton::OnPointerExit(const engine::PointerEventData& e) { Selectable::OnPointerExit(e); }

void UIButton::OnSelect() {
    Selectable::OnSelect();
    if (SelectableIndicatorEnable) {
        if (engine::RectTransform* rt = Rect()) UISelectReticle::Instance()->OnChangeParent(rt);
    }
    OnSelectEvent.Invoke();
}

void UIButton::OnDeselect() {
    if (UISelectReticle* r = UISelectReticle::Existing()) r->OnChangeParent(nullptr);
    // The selected look goes too, or a deselected button would keep it.
    Selectable::OnDeselect();
}

}  // namespace Tarnwick
