#pragma once
// A control the player can point at, press and select: normal, highlighted
// (pointed at), pressed, selected (keyboard, pad and remote focus) and
// disabled states, shown on a target graphic by a colour tint that fades over
// fadeDuration of real time and, when pressed, a sink. Arrow keys, the D-pad
// and the remote move the selection to the nearest control in a direction.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIEvents.h"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
    Vec4 normalColor{1.f};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  // seconds of real time
};

class Selectable : public Component, public UIEventHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    float pressedSink = 0.f;  // canvas units the target graphic (or sinkTarget) moves down while pressed
    // Moved instead of the target graphic, so a face and its label sink together.
    Ref<RectTransform> sinkTarget;
    // Explicit neighbours; empty ones are found by position.
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    bool navigation = true;  // false: arrows never move the selection off or onto this control

    // Own flag, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool IsActiveAndInteractable() const { return IsActiveAndEnabled() && IsInteractable(); }
    State CurrentState() const;
    // The state on show now (a reported click shows Pressed until it fades back).
    State ShownState() const { return m_Shown; }
    bool IsPointerInside() const { return m_PointerInside; }
    bool IsPointerDown() const { return m_PointerDown; }
    bool HasSelection() const { return m_HasSelection; }
    // Makes this the event system's selected object.
    void Select();
    // The nearest active, interactable control in `direction` (screen axes), or null.
    Selectable* FindSelectable(Vec2 direction) const;
    RectTransform* Rect() const;

    static const char* StateName(State s);

    // UIEventHandler; derived controls call these from their overrides.
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(MoveDirection direction) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    // Shows `state`; instant skips the fade.
    virtual void DoStateTransition(State state, bool instant);
    // Back to whatever the current flags say (after a press, a hover).
    void EvaluateAndTransitionToSelectionState(bool instant = false);

private:
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    bool m_HasSelection = false;
    bool m_LastInteractable = true;
    State m_Shown = State::Normal;
    Vec2 m_SinkBase{0.f};
    bool m_SinkBaseKnown = false;
    Tween m_Fade;
};

}  // namespace engine
