/*
 * Bends points by squared distance past an offset, and holds one published parameter set that
 * every controller overwrites.
 */
#include "platform/render/CurvedWorld.h"

#include <algorithm>

namespace engine {

namespace {
BendParameters g_Applied;
}

Vec3 BendPoint(Vec3 p, Vec3 cameraPosition, const BendParameters& bend) {
    const float d = p.z - cameraPosition.z;
    // Without the clamp, squaring would also bend points nearer than the offset or behind the
    // camera.
    const float v = std::max(d - bend.verticalOffset, 0.f);
    const float h = std::max(d - bend.horizontalOffset, 0.f);
    return {p.x + bend.horizontalSize * h * h * kBendScale, p.y - bend.verticalSize * v * v * kBendScale, p.z};
}

void CurvedWorldController::ManualUpdate() {
    g_Applied = {bendVerticalSize, bendVerticalOffset, bendHorizontalSize, bendHorizontalOffset};
}

const BendParameters& CurvedWorldController::Applied() { return g_Applied; }

void CurvedWorldController::ResetApplied() { g_Applied = {}; }

}  // namespace engine
