#pragma once
// Owns the pointer actions and turns their callbacks into three events:
// pressed, dragged, released, each with the pointer's state and the input
// event's time stamp in seconds.

#include <memory>

#include "input/PointerInput.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class PointerControls;

namespace engine {
struct InputActionContext;
}

class PointerInputManager : public engine::Component {
public:
    PointerInputManager();
    ~PointerInputManager() override;

    engine::Event<const PointerInput&, double> Pressed;
    engine::Event<const PointerInput&, double> Dragged;
    engine::Event<const PointerInput&, double> Released;

    // Which device groups feed the actions. All three on means no mask at all;
    // all off admits nothing. Call SyncBindingMask after changing them.
    bool m_UseMouse = false;
    bool m_UsePen = false;
    bool m_UseTouch = false;

    void SyncBindingMask();
    PointerControls* Controls() const { return m_Controls.get(); }
    bool IsDragging() const { return m_Dragging; }

    // The mouse's pointer id, and the pen's.
    static constexpr int kMouseId = -1;
    static constexpr int kPenId = -2147483647 - 1;

    // The action callback (public so tests can feed hand-made contexts).
    void OnAction(const engine::InputActionContext& context);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // One flag for all pointers: a second finger's samples while the first is
    // down arrive as drags, and the recogniser has no gesture for them.
    bool m_Dragging = false;
    std::unique_ptr<PointerControls> m_Controls;
    engine::Subscription m_Performed;
    engine::Subscription m_Canceled;
};
