/*
 * Turns device events into calls on the handlers of interface objects. Pointer events work on a
 * slot per pointer, which remembers what that pointer hovers and what it pressed; a hit test finds
 * the object under it, and the press keeps receiving drags and the release wherever the pointer
 * goes. Keys, pad buttons and the stick act on the single selected object instead. The input
 * module listens while enabled and passes events to the event system on its own object, provided
 * that one is current. A touch must go down before its moves and release count.
 */
#include "platform/ui/EventSystem.h"

#include <cstdio>
#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace engine {

Ref<EventSystem> EventSystem::current;

// Walks up from the object itself to the nearest one with an enabled handler, so a hit on a plain
// label inside a button resolves to the button. Null in, or no handler up to the root, gives null.
SceneObject* UIEvents::HandlerTarget(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (c->IsActiveAndEnabled() && ComponentCast<UIEventHandler>(c.get())) return o;
        }
    }
    return nullptr;
}

void EventSystem::OnEnable() { current = this; }
void EventSystem::OnDisable() {
    // With A enabled and then B, disabling A must leave B in use. Disabling B leaves none in use;
    // A does not take over again until it is enabled anew.
    if (current.Get() == this) current.Reset();
}
void EventSystem::OnDestroy() {
    if (current.Get() == this) current.Reset();
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    // A deselect or select handler that selects again must not recurse.
    if (m_Selecting) return;
    if (m_Selected.Get() == object) return;
    // Behind an open dialog nothing takes the selection.
    if (object && !ModalScope::Allows(GetWorld(), object)) return;
    m_Selecting = true;
    SceneObject* old = m_Selected.Get();
    // Changed before either handler runs, so an OnDeselect handler that asks for the current
    // selection already sees the new object.
    m_Selected = object;
    if (old) UIEvents::Send(old, [](UIEventHandler& h) { h.OnDeselect(); });
    if (object) UIEvents::Send(object, [](UIEventHandler& h) { h.OnSelect(); });
    m_Selecting = false;
}

// Finds the slot of a pointer, or claims the first free one when `create` is set. Null means the
// pointer is unknown, or that every slot is taken, and callers then drop the event.
EventSystem::Pointer* EventSystem::Find(DeviceKind device, int id, bool create) {
    // Mouse and pen are one pointer each; touches by their id.
    if (device != DeviceKind::Touchscreen) id = 0;
    Pointer* free = nullptr;
    for (Pointer& p : m_Pointers) {
        if (p.used && p.device == device && p.id == id) return &p;
        // Only noted here, since the pointer's own slot may come later: with touches 5 and 6 in
        // slots 0 and 1, lifting 5 frees slot 0, yet 6 must still be found in slot 1.
        if (!p.used && !free) free = &p;
    }
    if (!create || !free) return nullptr;
    *free = Pointer{};
    free->used = true;
    free->device = device;
    free->id = id;
    return free;
}

SceneObject* EventSystem::HitTarget(Vec2 position) {
    UISystem* ui = UISystem::Find(GetWorld());
    if (!ui) return nullptr;
    Graphic* hit = ui->Raycast(position);  // lays out as it goes
    // Only the graphic the raycast returns is considered: if nothing at or above it handles
    // events, the result is null and nothing behind it is tried.
    return hit ? UIEvents::HandlerTarget(&hit->Owner()) : nullptr;
}

PointerEventData EventSystem::Data(const Pointer& p, Vec2 delta, double time) const {
    PointerEventData d;
    d.device = p.device;
    d.pointerId = p.id;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    d.delta = delta;
    d.time = time;
    d.pressed = p.pressed.Get();
    d.dragging = p.dragging;
    return d;
}

// Sends exit to the old object before enter to the new one, and nothing while the target stays the
// same. The slot is updated first, so both handlers see the new hover.
void EventSystem::SetHover(Pointer& p, SceneObject* target, double time) {
    SceneObject* old = p.hovered.Get();
    if (old == target) return;
    const PointerEventData d = Data(p, Vec2(0.f), time);
    p.hovered = target;
    if (old) UIEvents::Send(old, [&](UIEventHandler& h) { h.OnPointerExit(d); });
    if (target) UIEvents::Send(target, [&](UIEventHandler& h) { h.OnPointerEnter(d); });
}

SceneObject* EventSystem::PointerTarget(DeviceKind device, int id) const {
    for (const Pointer& p : m_Pointers) {
        if (p.used && p.device == device && p.id == (device == DeviceKind::Touchscreen ? id : 0)) {
            // A press outranks the hover, so a control being dragged is still reported after the
            // pointer has left it.
            return p.pressed ? p.pressed.Get() : p.hovered.Get();
        }
    }
    return nullptr;
}

void EventSystem::PointerDown(DeviceKind device, int id, Vec2 position, double time) {
    Pointer* p = Find(device, id, true);
    if (!p) return;
    p->position = p->pressPosition = position;
    p->down = true;
    p->dragging = false;
    SceneObject* target = HitTarget(position);
    // Hover comes before the press, so a touch, which has no earlier hover, still delivers enter
    // before down.
    SetHover(*p, target, time);
    p->pressed = target;
    // A press on empty space leaves the selection as it was.
    if (!target) return;
    const PointerEventData d = Data(*p, Vec2(0.f), time);
    UIEvents::Send(target, [&](UIEventHandler& h) { h.OnPointerDown(d); });
    // Pressing a control focuses it, as a pointed-at control would be.
    if (Selectable* s = target->GetComponent<Selectable>(); s && s->IsActiveAndInteractable()) {
        SetSelectedGameObject(target);
    }
}

void EventSystem::PointerMove(DeviceKind device, int id, Vec2 position, double time) {
    Pointer* p = Find(device, id, device != DeviceKind::Touchscreen);
    if (!p) return;
    // Must be taken before the stored position is overwritten.
    const Vec2 delta = position - p->position;
    p->position = position;
    // Touches hover only while down; mouse and pen whenever they move.
    if (p->down || device != DeviceKind::Touchscreen) SetHover(*p, HitTarget(position), time);
    SceneObject* pressed = p->pressed.Get();
    if (!p->down || !pressed) return;
    // Measured from the press point, not from the last move: at a threshold of 10, two moves of 6
    // pixels the same way give 6, then 12, and the second starts the drag.
    if (!p->dragging && glm::length(position - p->pressPosition) >= dragThreshold) {
        p->dragging = true;
        const PointerEventData d = Data(*p, delta, time);
        UIEvents::Send(pressed, [&](UIEventHandler& h) { h.OnBeginDrag(d); });
    }
    // The move that begins a drag also sends its first OnDrag, with the same delta.
    if (p->dragging) {
        const PointerEventData d = Data(*p, delta, time);
        UIEvents::Send(pressed, [&](UIEventHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::PointerUp(DeviceKind device, int id, Vec2 position, double time) {
    Pointer* p = Find(device, id, false);
    if (!p) return;
    p->position = position;
    p->down = false;
    SceneObject* pressed = p->pressed.Get();
    // What lies under a lifted finger matters only to the control it
    // pressed (a click); a touch that pressed nothing needs no hit test.
    const bool touch = device == DeviceKind::Touchscreen;
    SceneObject* under = touch && !pressed ? nullptr : HitTarget(position);
    // Built before the press and drag state are cleared, so the handlers below still see both. A
    // drag that ends over its own control gets a click as well, and can be told apart by
    // `dragging`.
    const PointerEventData d = Data(*p, Vec2(0.f), time);
    // Cleared before the handlers run, so PointerTarget called from one of them reports the hover
    // and no longer the press.
    p->pressed.Reset();
    if (pressed) {
        UIEvents::Send(pressed, [&](UIEventHandler& h) { h.OnPointerUp(d); });
        if (under == pressed) UIEvents::Send(pressed, [&](UIEventHandler& h) { h.OnPointerClick(d); });
        if (p->dragging) UIEvents::Send(pressed, [&](UIEventHandler& h) { h.OnEndDrag(d); });
    }
    p->dragging = false;
    if (touch) {
        // A lifted finger points at nothing.
        SetHover(*p, nullptr, time);
        // Frees the slot for the next touch; mouse and pen keep theirs, and with it their hover.
        p->used = false;
    } else {
        SetHover(*p, under, time);
    }
}

void EventSystem::Navigate(MoveDirection direction) {
    if (!sendNavigationEvents) return;
    SceneObject* selected = m_Selected.Get();
    if (!selected || !selected->ActiveInHierarchy()) {
        // The first direction only places the selection; moving from there takes another press.
        if (SceneObject* first = firstSelected.Get(); first && first->ActiveInHierarchy()) SetSelectedGameObject(first);
        return;
    }
    // The selection is not moved here: that is up to the selected object's OnMove.
    UIEvents::Send(selected, [&](UIEventHandler& h) { h.OnMove(direction); });
}

void EventSystem::Submit() {
    if (!sendNavigationEvents) return;
    SceneObject* selected = m_Selected.Get();
    if (selected && selected->ActiveInHierarchy()) UIEvents::Send(selected, [](UIEventHandler& h) { h.OnSubmit(); });
    // Passes the object read before its handler ran, so listeners get the one that was submitted
    // even if the handler selected another.
    OnSubmit.Invoke(selected);
}

void EventSystem::Cancel() {
    if (!sendNavigationEvents) return;
    SceneObject* selected = m_Selected.Get();
    if (selected && selected->ActiveInHierarchy()) UIEvents::Send(selected, [](UIEventHandler& h) { h.OnCancel(); });
    OnCancel.Invoke();
}

// --- Input module -------------------------------------------------------------

void StandaloneInputModule::OnEnable() {
    // The listener holds `this`, so it has to be removed in OnDisable before the component goes
    // away.
    m_Listener = InputSystem::Of(GetWorld()).AddListener([this](const DeviceEvent& e) { Handle(e); });
}

void StandaloneInputModule::OnDisable() {
    if (InputSystem* input = InputSystem::Find(GetWorld())) input->RemoveListener(m_Listener);
    m_Listener = 0;
}

void StandaloneInputModule::Handle(const DeviceEvent& e) {
    EventSystem* es = Owner().GetComponent<EventSystem>();
    // Only the event system in use takes input: a second one (made while the
    // first was not enabled yet) must not deliver every press twice.
    if (!es || !es->IsActiveAndEnabled() || es != EventSystem::current.Get()) return;
    using T = DeviceEvent::Type;
    switch (e.type) {
        case T::PointerDown:
            // Only mouse button 0 presses and releases; touch and pen pass whatever their button
            // field holds.
            if (e.device != DeviceKind::Mouse || e.mouseButton == 0) es->PointerDown(e.device, e.pointerId, e.position, e.time);
            break;
        case T::PointerMove: es->PointerMove(e.device, e.pointerId, e.position, e.time); break;
        case T::PointerUp:
            if (e.device != DeviceKind::Mouse || e.mouseButton == 0) es->PointerUp(e.device, e.pointerId, e.position, e.time);
            break;
        case T::KeyDown:
            // A TV remote arrives as arrows, Enter and Escape; Android's back as Back.
            switch (e.key) {
                case Key::Left: es->Navigate(MoveDirection::Left); break;
                case Key::Right: es->Navigate(MoveDirection::Right); break;
                case Key::Up: es->Navigate(MoveDirection::Up); break;
                case Key::Down: es->Navigate(MoveDirection::Down); break;
                case Key::Enter: es->Submit(); break;
                case Key::Escape:
                case Key::Back: es->Cancel(); break;
                default: break;
            }
            break;
        case T::ButtonDown:
            switch (e.button) {
                case GamepadButton::DpadLeft: es->Navigate(MoveDirection::Left); break;
                case GamepadButton::DpadRight: es->Navigate(MoveDirection::Right); break;
                case GamepadButton::DpadUp: es->Navigate(MoveDirection::Up); break;
                case GamepadButton::DpadDown: es->Navigate(MoveDirection::Down); break;
                case GamepadButton::A: es->Submit(); break;
                case GamepadButton::B:
                case GamepadButton::Back: es->Cancel(); break;
                // Goes straight to the listeners, so sendNavigationEvents does not silence it as
                // it does submit and cancel.
                case GamepadButton::Start: es->OnMenu.Invoke(); break;
                default: break;
            }
            break;
        case T::Stick: {
            const Vec2 s = e.stick;
            // The larger axis decides, and one push moves once: at a threshold of 0.5, (0.3, -0.6)
            // counts as pushed and goes Down, then nothing more happens until both axes have
            // dropped below 0.5.
            const bool pushed = std::max(std::abs(s.x), std::abs(s.y)) >= stickThreshold;
            if (pushed && !m_StickHeld) {
                // An exact diagonal counts as vertical, since x must be strictly larger to win.
                if (std::abs(s.x) > std::abs(s.y)) es->Navigate(s.x < 0.f ? MoveDirection::Left : MoveDirection::Right);
                else es->Navigate(s.y < 0.f ? MoveDirection::Down : MoveDirection::Up);
            }
            m_StickHeld = pushed;
            break;
        }
        default: break;
    }
}

}  // namespace engine
