/*
 * Turns pointer, selection and group changes into one visible state per control, and moves the
 * selection between controls by direction. The event handlers set or clear flags, CurrentState
 * ranks those flags, and DoStateTransition shows the result as a tint fade and a press offset.
 * OnUpdate covers the one change no handler reports, interaction being turned on or off. OnMove
 * prefers a hand-set neighbour and otherwise searches the controls registered with UISystem, which
 * OnEnable adds to and OnDisable removes from.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace engine {

const char* Selectable::StateName(State s) {
    switch (s) {
        case State::Normal: return "normal";
        case State::Highlighted: return "highlighted";
        case State::Pressed: return "pressed";
        case State::Selected: return "selected";
        case State::Disabled: return "disabled";
    }
    // Reached only by a value that no case names.
    return "normal";
}

namespace {
// The first group on the object not being destroyed, as GetComponent finds it.
const CanvasGroup* GroupOn(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        // The cast is unchecked, so it relies on the Group mark being carried by CanvasGroup
        // components alone.
        if ((c->Marks() & UIMarks::Group) && !c->IsDestroying()) return static_cast<const CanvasGroup*>(c.get());
    }
    return nullptr;
}
}  // namespace

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Every control asks this every frame, up through all its parents: the
    // groups are found by their mark, without a cast per component.
    for (const SceneObject* o = &Owner(); o; o = o->Parent()) {
        // The walk starts at the control itself and goes outward. A disabled group is passed over.
        // An enabled one that allows interaction and ignores its parents ends the walk, so a
        // blocking group further up no longer counts.
        if (const CanvasGroup* g = GroupOn(*o); g && g->Enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // The order of these tests is the priority: a control both selected and held shows pressed,
    // then selected again on release, and hovering shows only when neither applies.
    if (m_PointerDown) return State::Pressed;
    if (m_HasSelection) return State::Selected;
    if (m_PointerInside) return State::Highlighted;
    return State::Normal;
}

RectTransform* Selectable::Rect() const { return Owner().GetComponent<RectTransform>(); }

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current.Get()) es->SetSelectedGameObject(&Owner());
}

namespace {
// A control under a switched-off canvas (a hidden view keeps its objects on
// and turns its canvas off) is not on screen, so arrows must not reach it.
bool UnderOffCanvas(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>(); c && !c->Enabled()) return true;
    }
    return false;
}
}  // namespace

Selectable* Selectable::FindSelectable(Vec2 direction) const {
    const RectTransform* own = Rect();
    UISystem* ui = UISystem::Find(GetWorld());
    // A near-zero direction is refused because normalizing it would divide by zero.
    if (!own || !ui || glm::length(direction) < 1e-6f) return nullptr;
    const Vec2 dir = glm::normalize(direction);
    const Vec2 from = own->ScreenCenter();
    Selectable* best = nullptr;
    float bestScore = 0.f;
    for (Selectable* s : ui->Selectables()) {
        if (s == this || !s->navigation || !s->IsActiveAndInteractable() || UnderOffCanvas(s->Owner())) continue;
        // An open dialog keeps the arrows to its own controls.
        if (!ModalScope::Allows(GetWorld(), &s->Owner())) continue;
        const RectTransform* rt = s->Rect();
        if (!rt || !rt->IsLaidOut()) continue;
        const Vec2 d = rt->ScreenCenter() - from;
        const float along = glm::dot(d, dir);
        // Drops controls behind this one or level with it, and those whose centre coincides with
        // its own.
        if (along <= 1e-3f) continue;
        // With dir of unit length, the cross product is the sideways distance in pixels. Going
        // right, a control at (100, 0) scores 100, while one at (60, 30) scores 60 + 2 * 30 = 120
        // and loses.
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Nearest along the direction, with sideways distance counting double,
        // so the control straight ahead wins over a closer one off to the side.
        const float score = along + 2.f * across;
        // The strict comparison keeps the earlier entry of the list on a tie.
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

void Selectable::OnEnable() {
    UISystem::Of(GetWorld()).Add(*this);
    // Recorded here so that the next OnUpdate doesn't take the starting value for a change.
    m_LastInteractable = IsInteractable();
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable() {
    if (UISystem* ui = UISystem::Find(GetWorld())) ui->Remove(*this);
    m_PointerDown = m_PointerInside = false;
    // The fade has to end before the tint is reset, or its next step would write over the normal
    // colour.
    m_Fade.Kill();
    if (Graphic* g = targetGraphic.Get()) {
        g->stateTint = colors.normalColor;
        g->stateOffset = Vec2(0.f);
    }
}

void Selectable::OnUpdate() {
    // A group above may turn interaction off at any time; show it.
    const bool now = IsInteractable();
    if (now != m_LastInteractable) {
        m_LastInteractable = now;
        // Runs only on a change; calling it every frame would kill and restart the fade each time.
        EvaluateAndTransitionToSelectionState();
    }
}

void Selectable::DoStateTransition(State state, bool instant) {
    m_Shown = state;
    if (RectTransform* sink = sinkTarget.Get()) {
        // The resting position is taken once, and every later position is computed from it, so
        // repeated presses don't add up: base y 10 with a sink of 4 gives 6 while pressed and 10
        // again after. A position set elsewhere later is overwritten at the next transition.
        if (!m_SinkBaseKnown) {
            m_SinkBase = sink->anchoredPosition;
            m_SinkBaseKnown = true;
        }
        sink->SetAnchoredPosition(m_SinkBase + (state == State::Pressed ? Vec2(0.f, -pressedSink) : Vec2(0.f)));
    }
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Vec4 c = colors.normalColor;
    switch (state) {
        case State::Normal: c = colors.normalColor; break;
        case State::Highlighted: c = colors.highlightedColor; break;
        case State::Pressed: c = colors.pressedColor; break;
        case State::Selected: c = colors.selectedColor; break;
        case State::Disabled: c = colors.disabledColor; break;
    }
    // With a sink target the press is already shown by moving that rectangle, so the graphic gets
    // no offset of its own.
    g->stateOffset = state == State::Pressed && !sinkTarget ? Vec2(0.f, -pressedSink) : Vec2(0.f);
    m_Fade.Kill();
    if (instant || colors.fadeDuration <= 0.f || !IsActiveAndEnabled()) {
        g->stateTint = c;
        return;
    }
    // The start colour is read from the graphic's current tint, not from the previous state's
    // colour, so a fade that cuts another short goes on without a jump.
    m_Fade = TweenSystem::Of(GetWorld())
                 .Create(colors.fadeDuration, [g, c](TweenValues& v) { v.from = g->stateTint; v.to = c; },
                         [g](const TweenValues& v, float t) { g->stateTint = v.from + (v.to - v.from) * t; })
                 .SetEase(Ease::Linear)
                 .SetRealTime()
                 .SetTarget(*g);
}

void Selectable::EvaluateAndTransitionToSelectionState(bool instant) { DoStateTransition(CurrentState(), instant); }

void Selectable::OnPointerEnter(const PointerEventData&) {
    m_PointerInside = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerExit(const PointerEventData&) {
    m_PointerInside = false;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    m_PointerDown = true;
    EvaluateAndTransitionToSelectionState();
}
// Unlike the press, the release isn't gated on being interactable: a control disabled while held
// must still drop the flag, or it would show pressed once enabled again.
void Selectable::OnPointerUp(const PointerEventData&) {
    m_PointerDown = false;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnSelect() {
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnDeselect() {
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnMove(MoveDirection direction) {
    Selectable* next = nullptr;
    Vec2 dir(0.f);
    switch (direction) {
        case MoveDirection::Left: next = selectOnLeft.Get(); dir = {-1.f, 0.f}; break;
        case MoveDirection::Right: next = selectOnRight.Get(); dir = {1.f, 0.f}; break;
        case MoveDirection::Up: next = selectOnUp.Get(); dir = {0.f, 1.f}; break;
        case MoveDirection::Down: next = selectOnDown.Get(); dir = {0.f, -1.f}; break;
    }
    // A hand-set neighbour that is missing, unusable or outside the open dialog gives way to the
    // search by position. If that finds nothing either, the selection stays where it is.
    if (!next || !next->IsActiveAndInteractable() || !ModalScope::Allows(GetWorld(), &next->Owner())) {
        next = FindSelectable(dir);
    }
    if (next) next->Select();
}

}  // namespace engine
