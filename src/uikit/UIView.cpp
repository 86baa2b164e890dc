/*
 * Drives a panel through its visibility states by way of two tween sequences, one for showing and
 * one for hiding. Show and Hide prepare the panel and build a sequence; the sequence's callbacks
 * then change the state, so a request and its state change are separate moments. Each request
 * first cuts the opposite sequence short. Once a show completes, the SelectionKeeper routine calls
 * SearchStep frame by frame to hold a selection inside the panel, until a hide stops it.
 * FirstFrameSetup has to run before any of this, and the entry points run it themselves if OnStart
 * has not come yet.
 */
#include "uikit/UIView.h"

#include "platform/core/DisplaySettings.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITweens.h"
#include "uikit/UISelectReticle.h"

namespace Tarnwick {

using engine::Vec2;
using engine::Vec3;

// A Show or Hide that came before the first frame has already done the set-up, and repeating it
// would reset the pose under a running animation.
void UIView::OnStart() {
    if (!StartCompleted) FirstFrameSetup();
}

// The state stays Visible between a call to Hide and the start of its sequence, so a view can
// count as shown and as hiding at once.
bool UIView::IsShown() const {
    return Owner().ActiveInHierarchy() &&
           (VisibilityState == Tarnwick::VisibilityState::Visible || VisibilityState == Tarnwick::VisibilityState::Showing ||
            VisibilityState == Tarnwick::VisibilityState::Initialize);
}

bool UIView::IsHiding() const {
    return VisibilityState == Tarnwick::VisibilityState::Hiding || HideSequence.IsActive();
}

void UIView::SetAlpha(float alpha) {
    if (engine::CanvasGroup* g = Group()) g->alpha = alpha;
}

void UIView::SetAnchoredPosition(Vec2 p) {
    if (engine::RectTransform* r = Rect()) r->SetAnchoredPosition(p);
}

// Taken once, at set-up, without filtering: a control added later is not in the list, and
// SearchStep checks whether an entry is alive and active when it picks one.
void UIView::GatherSelectables() {
    std::vector<engine::Selectable*> found;
    Owner().GetComponentsInChildren(found, true);
    SelectableChilds.clear();
    for (engine::Selectable* s : found) SelectableChilds.emplace_back(s);
}

void UIView::FirstFrameSetup() {
    // The state starts out as Visible, and Show refuses a visible view; without this change the
    // start action Show would only log and return.
    VisibilityState = Tarnwick::VisibilityState::Initialize;
    GatherSelectables();
    SetAnchoredPosition(Vec2(0.f));
    Owner().SetLocalRotation(engine::IdentityQuat());
    Owner().SetLocalScale(Vec3(1.f, 1.f, 0.f));
    SetAlpha(1.f);
    // Marked first: a show or hide below must not run the set-up again.
    StartCompleted = true;
    switch (StartAction) {
        case Tarnwick::OnStart::Show: Show(false); break;
        case Tarnwick::OnStart::Hide: Hide(false); break;
        case Tarnwick::OnStart::InstantShow: Show(true); break;
        case Tarnwick::OnStart::InstantHide: Hide(true); break;
        case Tarnwick::OnStart::DoNothing: break;
    }
}

void UIView::Show(bool instant) {
    if (!StartCompleted) {
        // The explicit call replaces the configured start action. Left in place, a start action of
        // Hide would build a hide sequence inside the set-up just before this show.
        StartAction = Tarnwick::OnStart::DoNothing;
        FirstFrameSetup();
    }
    // A view asked to hide is on its way out even before its hide starts:
    // showing it again must cut that hide short, not be refused.
    if (VisibilityState == Tarnwick::VisibilityState::Visible && !HideSequence.IsActive()) {
        engine::Log::Info("Already Visible");
        return;
    }
    // A fresh show starts centred, unrotated and transparent. When an earlier show was cut short
    // this is skipped, and the animation goes on from the pose it had reached.
    if (!m_HasShowSequence) {
        SetAnchoredPosition(Vec2(0.f));
        Owner().SetLocalRotation(engine::IdentityQuat());
        SetAlpha(0.f);
    }
    if (HideSequence.IsActive()) {
        // The member is emptied before the kill, so that OnKillHideSequence, if the kill runs it,
        // no longer finds a hide in progress.
        engine::Tween hide = HideSequence;
        HideSequence = {};
        hide.Kill(false);
    }
    if (!Owner().ActiveInHierarchy()) Owner().SetActive(true);
    if (!DisableGOOnHide) {
        if (engine::Canvas* c = ViewCanvas()) c->SetEnabled(true);
    }
    // Takes back what Hide switched off; without it a view shown again would be visible but deaf
    // to input.
    SetInteractive(true);
    GetShowSequence(instant);
}

engine::Tween UIView::GetShowSequence(bool instant) {
    if (m_HasShowSequence) {
        ShowSequence.Kill(false);
    } else {
        // An instant show gets no steps, so the view is put at its end position here. Its sequence
        // is still built, and state, events and first selection come from the same callbacks as in
        // an animated show.
        SetAnchoredPosition(instant ? GetMovePosition(ShowMove.MoveEnd) : Vec2(0.f));
    }
    ShowSequence = engine::Tweens::Sequence();
    m_HasShowSequence = true;
    if (!instant) {
        engine::SceneObject& self = Owner();
        // Reduced motion: nothing slides, turns or grows; the view fades in where it ends.
        const bool calm = engine::Display::Get().reduceMotion;
        if (calm) {
            if (ShowMove.Enable) SetAnchoredPosition(GetMovePosition(ShowMove.MoveEnd));
            // Only a view without a fade of its own needs the substitute; an enabled ShowFade is
            // added further down in reduced motion too.
            if (engine::CanvasGroup* g = Group(); g && !ShowFade.Enable) {
                SetAlpha(0.f);
                ShowSequence.Prepend(engine::UITweens::Fade(*g, 1.f, kCalmFade));
            }
        }
        if (ShowMove.Enable && !calm) {
            if (engine::RectTransform* r = Rect()) {
                // Each later Prepend pushes this step back: with a move of 0.3 s and a fade of 0.2
                // s, the fade runs from 0 to 0.2 and the move from 0.2 to 0.5.
                ShowSequence.Prepend(engine::UITweens::AnchorPos(*r, GetMovePosition(ShowMove.MoveEnd), ShowMove.Duration));
            } else {
                // Without a rectangle there is nothing to move, but the time is kept so that the
                // steps after it start when they would have.
                ShowSequence.PrependInterval(ShowMove.Duration);
            }
        }
        if (ShowRotate.Enable && !calm) ShowSequence.Prepend(engine::Tweens::Rotate(self, ShowRotate.RotateTo, ShowRotate.Duration));
        if (ShowFade.Enable) {
            if (engine::CanvasGroup* g = Group()) {
                ShowSequence.Prepend(engine::UITweens::Fade(*g, ShowFade.FadeEnd, ShowFade.Duration));
            } else {
                ShowSequence.PrependInterval(ShowFade.Duration);
            }
        }
        if (ShowScale.Enable && !calm) {
            // Set at once although the scale step plays last, so the view keeps its start scale
            // through the fade, turn and move.
            self.SetLocalScale(Vec3(ShowScale.StartScale.x, ShowScale.StartScale.y, 0.f));
            ShowSequence.Append(
                engine::Tweens::Scale(self, Vec3(ShowScale.EndScale.x, ShowScale.EndScale.y, 0.f), ShowScale.Duration));
        }
    }
    // The callbacks hold a reference that is tested before use, not a bare this, so one that
    // arrives after the view is gone does nothing.
    engine::Ref<UIView> me(this);
    ShowSequence.SetTarget(Owner())
        .SetRealTime(UseUnscaleDeltaTime)
        .OnStart([me] {
            if (me) me->OnShowStart();
        })
        .OnComplete([me] {
            if (me) me->OnShowComplete();
        });
    return ShowSequence;
}

void UIView::OnShowStart() {
    VisibilityState = Tarnwick::VisibilityState::Showing;
    OnShowStartEvent.Invoke();
    // The first choice is taken as the view comes in, not once it is in:
    // an arrow pressed during the show moves from it instead of being lost.
    // Only when nothing is selected, or what is selected is gone.
    if (engine::SceneObject* target = SetSelectedObject.Get(); target && target->ActiveInHierarchy()) {
        engine::EventSystem* es = GetEventSystem();
        engine::SceneObject* selected = es ? es->CurrentSelected() : nullptr;
        if (es && (!selected || !selected->ActiveInHierarchy())) es->SetSelectedGameObject(target);
    }
}

void UIView::OnShowComplete() {
    VisibilityState = Tarnwick::VisibilityState::Visible;
    // The view ends centred and opaque whatever the steps' end values were, which also covers a
    // show without a fade, begun at alpha 0.
    SetAnchoredPosition(Vec2(0.f));
    SetAlpha(1.f);
    if (engine::SceneObject* target = SetSelectedObject.Get()) {
        // Not over a control of this view the player moved to during the show.
        engine::EventSystem* es = GetEventSystem();
        if (es && !Holds(es->CurrentSelected())) es->SetSelectedGameObject(target);
    }
    ShowSequence = {};
    // With the finished show forgotten, the next one starts from the fresh pose instead of
    // continuing.
    m_HasShowSequence = false;
    if (SelectableChilds.empty() || IgnoreSelectableSearch) {
        m_searchState = SearchState::NoSelectable;
    } else {
        m_searchState = SearchState::Begin;
        // A keeper may still be running if a hide was cancelled before it started; stopping it
        // first prevents two keepers from working on the same search state.
        StopAllRoutines();
        StartRoutine(SelectionKeeper());
    }
    // Raised last, so listeners find the state, the selection and the keeper already in place.
    OnShowCompleteEvent.Invoke();
}

void UIView::Hide(bool instant) {
    if (!StartCompleted) {
        StartAction = Tarnwick::OnStart::DoNothing;
        FirstFrameSetup();
    }
    if (ShowSequence.IsActive()) ShowSequence.Kill(false);
    // A view on its way out is only a picture: from the call on, its
    // controls take no pointer, key or arrow, and it keeps no selection.
    SetInteractive(false);
    ReleaseSelection();
    GetHideSequence(instant);
}

// Without a canvas group this has no effect, and the controls keep their own settings.
void UIView::SetInteractive(bool on) {
    if (engine::CanvasGroup* g = Group()) {
        g->interactable = on;
        g->blocksRaycasts = on;
    }
}

// Null counts as not held, which OnShowComplete relies on: with nothing selected, it goes on to
// select the view's first choice.
bool UIView::Holds(const engine::SceneObject* object) const {
    return object && (object == &Owner() || object->IsChildOf(Owner()));
}

void UIView::ReleaseSelection() {
    // Only its own: a hide never takes the selection from a control of
    // another view the player has chosen meanwhile.
    engine::EventSystem* es = GetEventSystem();
    if (es && Holds(es->CurrentSelected())) es->SetSelectedGameObject(nullptr);
}

engine::Tween UIView::GetHideSequence(bool instant) {
    // A repeated Hide starts over: the running sequence is dropped and a new one begins from the
    // pose reached so far.
    if (HideSequence.IsActive()) {
        engine::Tween old = HideSequence;
        HideSequence = {};
        old.Kill(false);
    }
    HideSequence = engine::Tweens::Sequence();
    // An instant hide leaves the sequence empty, but its callbacks still do the switching off, so
    // the view is not yet off when Hide returns. HideImmediately is the synchronous way.
    if (!instant) {
        engine::SceneObject& self = Owner();
        const bool calm = engine::Display::Get().reduceMotion;
        if (calm && !HideFade.Enable) {
            if (engine::CanvasGroup* g = Group()) HideSequence.Append(engine::UITweens::Fade(*g, 0.f, kCalmFade));
        }
        if (HideMove.Enable && !calm) {
            if (engine::RectTransform* r = Rect()) {
                HideSequence.Append(engine::UITweens::AnchorPos(*r, GetMovePosition(HideMove.MoveEnd), HideMove.Duration));
            } else {
                HideSequence.AppendInterval(HideMove.Duration);
            }
        }
        if (HideRotate.Enable && !calm) HideSequence.Append(engine::Tweens::Rotate(self, HideRotate.RotateTo, HideRotate.Duration));
        if (HideFade.Enable) {
            if (engine::CanvasGroup* g = Group()) {
                HideSequence.Append(engine::UITweens::Fade(*g, HideFade.FadeEnd, HideFade.Duration));
            } else {
                HideSequence.AppendInterval(HideFade.Duration);
            }
        }
        if (HideScale.Enable && !calm) {
            HideSequence.Append(
                engine::Tweens::Scale(self, Vec3(HideScale.EndScale.x, HideScale.EndScale.y, 0.f), HideScale.Duration));
        }
    }
    engine::Ref<UIView> me(this);
    HideSequence.SetTarget(Owner())
        .SetRealTime(UseUnscaleDeltaTime)
        .OnStart([me] {
            if (me) me->OnHideStart();
        })
        .OnComplete([me] {
            if (me) me->OnHideComplete();
        })
        .OnKill([me] {
            if (me) me->OnKillHideSequence();
        });
    return HideSequence;
}

void UIView::OnHideStart() {
    VisibilityState = Tarnwick::VisibilityState::Hiding;
    // Until now the state was still Visible, so the keeper may have selected a control again after
    // Hide released it. It is stopped first, then the selection is released once more.
    StopAllRoutines();
    ReleaseSelection();
}

void UIView::OnHideComplete() {
    VisibilityState = Tarnwick::VisibilityState::NotVisible;
    if (DisableGOOnHide) {
        Owner().SetActive(false);
    } else if (engine::Canvas* c = ViewCanvas()) {
        c->SetEnabled(false);
    }
    ReleaseSelection();
    HideSequence = {};
}

// Existing is used so that ending a hide never creates a reticle only to detach it. The reticle
// may sit on another view's control by now; that view's keeper puts it back through Mark.
void UIView::OnKillHideSequence() {
    if (UISelectReticle* reticle = UISelectReticle::Existing()) reticle->OnChangeParent(nullptr);
}

// Does the work of the hide callbacks itself, within the call, since no new sequence is started to
// run them.
void UIView::HideImmediately() {
    if (!StartCompleted) {
        StartAction = Tarnwick::OnStart::DoNothing;
        FirstFrameSetup();
    }
    if (ShowSequence.IsActive()) ShowSequence.Kill(false);
    ShowSequence = {};
    // Unlike Hide, this forgets a show that was cut short, so the next show starts from the fresh
    // pose.
    m_HasShowSequence = false;
    if (HideSequence.IsActive()) {
        engine::Tween old = HideSequence;
        HideSequence = {};
        old.Kill(false);
    }
    StopAllRoutines();
    ReleaseSelection();
    VisibilityState = Tarnwick::VisibilityState::NotVisible;
    if (DisableGOOnHide) {
        Owner().SetActive(false);
    } else if (engine::Canvas* c = ViewCanvas()) {
        c->SetEnabled(false);
    }
}

// Makes at most one state change per call. When the selection is lost, one frame notices it in
// End, the next picks a control in Search, and the one after marks it with the reticle, back in
// End.
void UIView::SearchStep() {
    engine::EventSystem* es = GetEventSystem();
    if (!es) return;
    engine::SceneObject* selected = es->CurrentSelected();
    auto isChild = [&](engine::SceneObject* o) {
        for (const auto& s : SelectableChilds) {
            if (s && &s->Owner() == o) return true;
        }
        return false;
    };
    switch (m_searchState) {
        case SearchState::Begin:
            m_searchState = selected && isChild(selected) ? SearchState::End : SearchState::Search;
            break;
        case SearchState::Search:
            // Under an open dialog only its controls are candidates.
            // The view's own first choice when it can take the selection
            // (a screen gets it back after a card over it went away).
            if (engine::SceneObject* first = SetSelectedObject.Get();
                first && first->ActiveInHierarchy() && isChild(first) && engine::ModalScope::Allows(GetWorld(), first)) {
                es->SetSelectedGameObject(first);
                m_searchState = SearchState::End;
                break;
            }
            // The first usable control in gathered order wins. The inner break leaves only this
            // loop; if nothing fits, the state stays Search and the next frame tries again.
            for (const auto& s : SelectableChilds) {
                if (s && s->interactable && s->Owner().ActiveInHierarchy() && engine::ModalScope::Allows(GetWorld(), &s->Owner())) {
                    es->SetSelectedGameObject(&s->Owner());
                    m_searchState = SearchState::End;
                    break;
                }
            }
            break;
        case SearchState::End:
            // An active selectable of another view matches none of these branches, so in this
            // state the keeper leaves the selection with it.
            if (!selected || !selected->ActiveInHierarchy()) {
                m_searchState = SearchState::Search;
            } else if (!selected->GetComponent<engine::Selectable>()) {
                m_searchState = isChild(selected) ? SearchState::End : SearchState::Begin;
            } else if (isChild(selected)) {
                // The selected control is always marked, whatever kind it is
                // and however the reticle was taken off it (another view's hide).
                UISelectReticle::Mark(*selected);
            }
            break;
        case SearchState::NoSelectable: break;
    }
}

// Has no end of its own and runs until StopAllRoutines. If a hide is cancelled before it starts,
// the old keeper idles through the new show, as the state is Showing, until OnShowComplete
// replaces it.
engine::Routine UIView::SelectionKeeper() {
    for (;;) {
        if (VisibilityState == Tarnwick::VisibilityState::Visible) SearchStep();
        co_await engine::NextFrame{};
    }
}

}  // namespace Tarnwick
