#pragma once
// Tells subscribers when its object comes into and goes out of the picture.
// An object counts as visible while a frame is being drawn and it lies
// within the drawn view's depth range (ahead of the camera, inside its far
// plane); in headless runs nothing is drawn, so nothing is ever visible.
// All visible objects are checked by one hook per frame, not one update each.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tarnwick {

class VisibleObject : public engine::Component {
public:
    engine::Event<bool> OnVisibleChange;
    bool IsVisible() const { return m_Visible; }
    // Re-evaluates every enabled visible object of `world` against the last
    // drawn view (the hook runs this after rendering).
    static void UpdateAll(engine::World& world);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetVisible(bool visible);
    bool m_Visible = false;
    int m_Slot = -1;
};

}  // namespace Tarnwick
