#pragma once
// The curved-world bend: the renderer bends everything down and sideways with
// distance from the camera. Values take effect on ManualUpdate.

#include "platform/core/Component.h"

namespace engine {

struct BendParameters {
    float verticalSize = 0.f;
    float verticalOffset = 0.f;
    float horizontalSize = 0.f;
    float horizontalOffset = 0.f;
};

class CurvedWorldController : public Component {
public:
    float bendVerticalSize = 0.f;
    float bendVerticalOffset = 0.f;
    float bendHorizontalSize = 0.f;
    float bendHorizontalOffset = 0.f;

    // Publishes the four values to the renderer.
    void ManualUpdate();

    // What the renderer applies this frame.
    static const BendParameters& Applied();
};

}  // namespace engine
