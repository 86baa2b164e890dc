#pragma once
// The sun keeps its height but turns with the view, so whatever the live
// camera looks at is lit from over the viewer's shoulder: the runner's back
// during a run, its face in the menu and the shop. The world has no cast
// shadows (only blobs), so nothing betrays the sun moving.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Tarnwick {

class SunFollowsView : public engine::Component {
public:
    // The sun's direction for a camera looking along +Z.
    engine::Vec3 baseDirection{-0.35f, -0.85f, 0.4f};

protected:
    void OnLateUpdate() override;
};

}  // namespace Tarnwick
