#pragma once
// The curved-world bend: the renderer bends everything down and sideways with
// distance ahead of the camera, so the track falls away toward the horizon and
// curves to one side. Values take effect on ManualUpdate.
//
// With d the distance ahead of the camera along Z, a point moves by
//   down:     verticalSize   x max(d - verticalOffset, 0)^2   x kBendScale
//   sideways: horizontalSize x max(d - horizontalOffset, 0)^2 x kBendScale
// so a size of 0.1 drops the track by 10 units at 316 units ahead and by
// 100 units at 1000.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

struct BendParameters {
    float verticalSize = 0.f;
    float verticalOffset = 0.f;
    float horizontalSize = 0.f;
    float horizontalOffset = 0.f;
};

inline constexpr float kBendScale = 0.001f;

// Where the renderer draws the world point `p` seen from `cameraPosition`
// (the vertex shader computes the same).
Vec3 BendPoint(Vec3 p, Vec3 cameraPosition, const BendParameters& bend);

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
    // Back to no bend (a new scene, tests).
    static void ResetApplied();
};

}  // namespace engine
