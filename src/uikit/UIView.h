#pragma once
// A screen panel: shown and hidden with animations built from up to four
// steps (move, rotate, fade, scale) as tween sequences, with a visibility
// state others read, events at the start and end of showing, and, while
// visible, a selection keeper that keeps one of its controls selected for
// keyboard, remote and pad players.
//
// Showing puts every enabled step at the front of the sequence, so a show
// plays fade, then rotation, then move, then scale; hiding appends them in
// the order move, rotation, fade, scale. Every step uses the tweening
// package's default easing. A state change becomes visible at the tween
// update after Show or Hide, as the sequence starts there.

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "uikit/UIViewBase.h"

namespace engine {
class SceneObject;
class Selectable;
}  // namespace engine

namespace Tarnwick {

class UIView : public UIViewBase {
public:
    enum class SearchState { NoSelectable = 0, Begin = 1, Search = 2, End = 3 };
    // With reduced motion on, views fade in and out over this many seconds
    // instead of moving, turning or scaling.
    static constexpr float kCalmFade = 0.2f;

    MoveAnimation ShowMove;
    RotateAnimation ShowRotate;
    ScaleAnimation ShowScale;
    FadeAnimation ShowFade;
    MoveAnimation HideMove;
    RotateAnimation HideRotate;
    ScaleAnimation HideScale;
    FadeAnimation HideFade;
    engine::Tween ShowSequence;
    engine::Tween HideSequence;
    engine::Event<> OnShowStartEvent;
    engine::Event<> OnShowCompleteEvent;
    engine::Event<> OnHideStartEvent;     // declared for symmetry; nothing raises it
    engine::Event<> OnHideCompleteEvent;  // declared for symmetry; nothing raises it
    engine::Ref<engine::SceneObject> SetSelectedObject;
    std::vector<engine::Ref<engine::Selectable>> SelectableChilds;
    bool DisableGOOnHide = true;
    bool StartCompleted = false;
    bool IgnoreSelectableSearch = false;
    SearchState m_searchState = SearchState::Begin;

    void Show(bool instant);
    void Hide(bool instant);
    engine::Tween GetShowSequence(bool instant);
    engine::Tween GetHideSequence(bool instant);

    // Hidden at once, in this frame: sequences killed, state NotVisible, the
    // object (or canvas) off. For routing code that switches screens
    // synchronously.
    void HideImmediately();
    // Shown or showing, and its object active.
    bool IsShown() const;
    // Asked to hide and not yet hidden (its hide animation may not have started).
    bool IsHiding() const;

protected:
    void OnStart() override;

private:
    void FirstFrameSetup();
    void GatherSelectables();
    void OnShowStart();
    void OnShowComplete();
    void OnHideStart();
    void OnHideComplete();
    void OnKillHideSequence();
    void SetAlpha(float alpha);
    void SetInteractive(bool on);
    bool Holds(const engine::SceneObject* object) const;
    void ReleaseSelection();
    void SetAnchoredPosition(engine::Vec2 p);
    engine::Routine SelectionKeeper();
    // A show sequence was made and not yet forgotten: one cut short by a hide
    // still counts, so the next show starts from where it was left.
    bool m_HasShowSequence = false;
    void SearchStep();
};

}  // namespace Tarnwick
