#include "platform/render/CurvedWorld.h"

namespace engine {

namespace {
BendParameters g_Applied;
}

void CurvedWorldController::ManualUpdate() {
    g_Applied = {bendVerticalSize, bendVerticalOffset, bendHorizontalSize, bendHorizontalOffset};
}

const BendParameters& CurvedWorldController::Applied() { return g_Applied; }

}  // namespace engine
