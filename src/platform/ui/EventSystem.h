#pragma once
// The interface's event system: the one selected object (keyboard, pad and
// remote focus), pointer presses, releases, clicks, hovers and drags routed
// to the topmost control under each pointer, and navigation: arrows and the
// D-pad move the selection, Enter / pad A / remote OK submit, Escape / Back /
// pad B / remote back cancel. The StandaloneInputModule feeds it from the
// input layer, so touch, mouse, pen, keys and pads all arrive the same way
// in a window and in headless scripts.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIEvents.h"

namespace engine {

struct DeviceEvent;

class EventSystem : public Component {
public:
    // The event system in use (the last one enabled).
    static Ref<EventSystem> current;

    Ref<SceneObject> firstSelected;  // selected when a direction is pressed with nothing selected
    float dragThreshold = 10.f;      // screen pixels a pointer moves before a press becomes a drag
    bool sendNavigationEvents = true;

    SceneObject* CurrentSelected() const { return m_Selected.Get(); }
    // Deselects the old object and selects the new one (null clears).
    void SetSelectedGameObject(SceneObject* object);
    bool AlreadySelecting() const { return m_Selecting; }

    // Raised after every cancel (Escape, Back, pad B), whether or not the
    // selected control used it: screens close themselves on it.
    Event<> OnCancel;
    // Raised when the pad's start (menu) button is pressed: a run pauses
    // and resumes on it.
    Event<> OnMenu;
    // Raised after every submit with the object it went to (may be null).
    Event<SceneObject*> OnSubmit;

    // Input, from the input module or from tests.
    void PointerDown(DeviceKind device, int id, Vec2 position, double time);
    void PointerMove(DeviceKind device, int id, Vec2 position, double time);
    void PointerUp(DeviceKind device, int id, Vec2 position, double time);
    void Navigate(MoveDirection direction);
    void Submit();
    void Cancel();

    // The object under a pointer that is pressed or hovering now, or null.
    SceneObject* PointerTarget(DeviceKind device, int id) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Pointer {
        bool used = false;
        bool down = false;
        bool dragging = false;
        int id = 0;
        DeviceKind device = DeviceKind::Touchscreen;
        Vec2 position{0.f}, pressPosition{0.f};
        Ref<SceneObject> pressed;
        Ref<SceneObject> hovered;
    };
    Pointer* Find(DeviceKind device, int id, bool create);
    SceneObject* HitTarget(Vec2 position);
    PointerEventData Data(const Pointer& p, Vec2 delta, double time) const;
    void SetHover(Pointer& p, SceneObject* target, double time);

    Ref<SceneObject> m_Selected;
    bool m_Selecting = false;
    std::array<Pointer, 12> m_Pointers{};
};

// Feeds the event system on the same object from the World's input system.
class StandaloneInputModule : public Component {
public:
    float stickThreshold = 0.5f;  // a stick pushed this far moves the selection once

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Handle(const DeviceEvent& e);
    std::uint32_t m_Listener = 0;
    bool m_StickHeld = false;
};

}  // namespace engine
