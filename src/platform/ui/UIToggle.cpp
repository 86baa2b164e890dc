/*
 * Keeps an on/off state and mirrors it onto optional graphics and objects, flipped by clicks and
 * submits while interactable.
 */
#include "platform/ui/UIToggle.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace engine {

void UIToggle::SetIsOn(bool on, bool notify) {
    const bool changed = on != m_IsOn;
    m_IsOn = on;
    // Runs even when the state is unchanged, which brings newly assigned pictures into line, and
    // before listeners are told.
    Show();
    if (changed && notify) onValueChanged.Invoke(on);
}

void UIToggle::Show() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(m_IsOn);
    if (Graphic* g = offGraphic.Get()) g->SetEnabled(!m_IsOn);
    if (SceneObject* o = onObject.Get()) o->SetActive(m_IsOn);
    if (SceneObject* o = offObject.Get()) o->SetActive(!m_IsOn);
}

void UIToggle::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void UIToggle::OnPointerClick(const PointerEventData&) {
    if (IsActiveAndInteractable()) SetIsOn(!m_IsOn);
}

void UIToggle::OnSubmit() {
    if (IsActiveAndInteractable()) SetIsOn(!m_IsOn);
}

}  // namespace engine
