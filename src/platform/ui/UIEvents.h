#pragma once
// What the event system tells interface objects. A component that wants to
// hear it derives from UIEventHandler as well as Component; pointer events go
// to the nearest object, from the hit graphic upward, that has a handler.

#include "platform/core/Math.h"
#include "platform/input/Devices.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    DeviceKind device = DeviceKind::Touchscreen;
    int pointerId = 0;
    Vec2 position{0.f};       // screen pixels, origin bottom left
    Vec2 pressPosition{0.f};  // where the press began
    Vec2 delta{0.f};          // since the last event of this pointer
    double time = 0.0;
    SceneObject* pressed = nullptr;  // the object that took the press
    bool dragging = false;
};

enum class MoveDirection { Left, Right, Up, Down };

class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Pressed and released on the same object.
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnSubmit() {}
    virtual void OnCancel() {}
    virtual void OnMove(MoveDirection) {}
};

namespace UIEvents {
// Calls `fn` on every live handler component of `object`; false if none.
template <class Fn>
bool Send(SceneObject* object, Fn&& fn);
// The object itself or its nearest ancestor with a handler; null if none.
SceneObject* HandlerTarget(SceneObject* object);
}  // namespace UIEvents

}  // namespace engine

#include "platform/core/SceneObject.h"

namespace engine::UIEvents {
template <class Fn>
bool Send(SceneObject* object, Fn&& fn) {
    if (!object) return false;
    bool any = false;
    // Index loop: a handler may add components to its object.
    for (std::size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = ComponentCast<UIEventHandler>(c)) {
            fn(*h);
            any = true;
        }
    }
    return any;
}
}  // namespace engine::UIEvents
