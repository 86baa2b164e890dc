#pragma once
// An on/off control: a click or a submit flips it; the graphic (a check mark,
// a "sound on" picture) shows while it is on, the off graphic while it is off.

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace engine {

class UIToggle : public Selectable {
public:
    Ref<Graphic> graphic;     // shown while on
    Ref<Graphic> offGraphic;  // shown while off (optional)
    // Whole pictures made of several graphics (a switch with its knob):
    // switched on and off with the state, as the graphics are.
    Ref<SceneObject> onObject;
    Ref<SceneObject> offObject;
    Event<bool> onValueChanged;

    bool IsOn() const { return m_IsOn; }
    // A listener that lives as long as the toggle (scene wiring).
    void BindValueChanged(std::function<void(bool)> fn) { m_Bound.push_back(onValueChanged.Subscribe(std::move(fn))); }

    // notify false: set quietly (loading a setting).
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;

private:
    void Show();
    bool m_IsOn = true;
    std::vector<Subscription> m_Bound;
};

}  // namespace engine
