/*
 * Routes the performed and canceled callbacks of one action into a single handler, OnAction, which
 * sorts each sample into Pressed, Dragged or Released by its contact bit and the m_Dragging flag.
 * OnCreate builds the controls, subscribes and applies the device mask. The enable and disable
 * hooks just pass the call on, and do nothing while there are no controls.
 */
#include "input/PointerInputManager.h"

#include <string>
#include <vector>

#include "input/PointerControls.h"
#include "platform/input/InputActionAsset.h"

PointerInputManager::PointerInputManager() = default;
PointerInputManager::~PointerInputManager() = default;

void PointerInputManager::OnCreate() {
    m_Controls = std::make_unique<PointerControls>();
    if (engine::InputAction* point = m_Controls->pointer.point) {
        m_Performed = point->performed.Subscribe([this](const engine::InputActionContext& c) { OnAction(c); });
        m_Canceled = point->canceled.Subscribe([this](const engine::InputActionContext& c) { OnAction(c); });
    }
    SyncBindingMask();
}

void PointerInputManager::SyncBindingMask() {
    if (!m_Controls) return;
    if (m_UseMouse && m_UsePen && m_UseTouch) {
        m_Controls->SetBindingMask(std::nullopt);
        return;
    }
    // Mouse and touch without pen give the list {Mouse, Touch}. With all three off the empty list
    // is still set as a mask, unlike the nullopt above.
    std::vector<std::string> groups;
    if (m_UseMouse) groups.emplace_back("Mouse");
    if (m_UsePen) groups.emplace_back("Pen");
    if (m_UseTouch) groups.emplace_back("Touch");
    m_Controls->SetBindingMask(engine::InputBindingMask::ByGroups(std::move(groups)));
}

void PointerInputManager::OnEnable() {
    if (m_Controls) m_Controls->Enable();
}

void PointerInputManager::OnDisable() {
    if (m_Controls) m_Controls->Disable();
}

void PointerInputManager::OnDestroy() {
    // The subscriptions go first, so no callback raised while the actions are dropped can reach
    // OnAction.
    m_Performed.Reset();
    m_Canceled.Reset();
    if (m_Controls) m_Controls->Dispose();
}

void PointerInputManager::OnAction(const engine::InputActionContext& context) {
    PointerInput input = context.ReadValue<PointerInput>();
    // Mouse and pen get their fixed ids whatever the inputId part read; other devices keep the id
    // from the composite.
    if (context.device == engine::DeviceKind::Mouse) {
        input.InputId = kMouseId;
    } else if (context.device == engine::DeviceKind::Pen) {
        input.InputId = kPenId;
    }

    // A sample without contact raises Released even if no press came before it. The flag changes
    // after the event, so IsDragging is still false inside a Pressed handler.
    if (!input.Contact) {
        Released.Invoke(input, context.time);
        m_Dragging = false;
    } else if (m_Dragging) {
        Dragged.Invoke(input, context.time);
    } else {
        Pressed.Invoke(input, context.time);
        m_Dragging = true;
    }
}
