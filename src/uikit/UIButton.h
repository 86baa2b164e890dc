#pragma once
// The game's button: a selectable control that tells single, double and
// long clicks apart and works with pointer, keyboard, remote and pad. A
// single click is held back for the double-click window and reported only if
// no second click comes, so it reaches its listeners doubleClickTimeThreshold
// seconds (real time) after the click. Pointing at or selecting the button
// moves the selection reticle onto it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/SoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/ui/Selectable.h"

namespace Tarnwick {

class UIButton : public engine::Selectable {
public:
    UIButton();
    ~UIButton() override;

    bool SelectableIndicatorEnable = true;
    engine::Event<> OnPointerEnterEvent;
    engine::Event<> OnSelectEvent;
    float doubleClickTimeThreshold = 0.25f;  // seconds
    engine::SoundEvent clickSound{"Click", 0.5f};  // at the press, not after the double-click wait
    float longClickTimeThreshold = 1.f;      // seconds
    bool isClickPending = false;

    engine::Event<>& onClick() { return *m_OnClick; }
    // Absent until asked for with EnableDoubleClick (a button without one
    // still swallows double clicks).
    engine::Event<>* onDoubleClick() { return m_OnDoubleClick.get(); }
    engine::Event<>& EnableDoubleClick();
    engine::Event<>& onLongClick() { return *m_OnLongClick; }

    // Listeners that live as long as the button (scene wiring).
    void BindClick(std::function<void()> fn);
    void BindDoubleClick(std::function<void()> fn);
    void BindLongClick(std::function<void()> fn);

    bool isActiveAndInteractable() const { return IsActiveAndInteractable(); }

    void OnPointerClick(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnSubmit() override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    void Press();
    // sound: false when the press already clicked (a pointer's held-back single click).
    void SubmitHandling(bool sound);
    engine::Routine FadeBack();
    float GameClock() const;

    std::unique_ptr<engine::Event<>> m_OnClick;
    std::unique_ptr<engine::Event<>> m_OnDoubleClick;
    std::unique_ptr<engine::Event<>> m_OnLongClick;
    float lastClickTime = 0.f;
    bool isPointerDown = false;
    float pointerDownTime = 0.f;
    engine::CancelSource longClickCts;
    engine::CancelSource singleClickCts;
    std::uint32_t SingleClickTask = 0;
    std::vector<engine::Subscription> m_Bound;
};

// Raises OnSelectEvent when its control is selected (controls that are not UIButtons).
class ButtonExtra : public engine::Component, public engine::UIEventHandler {
public:
    engine::Event<> OnSelectEvent;
    void OnSelect() override { OnSelectEvent.Invoke(); }
};

}  // namespace Tarnwick
