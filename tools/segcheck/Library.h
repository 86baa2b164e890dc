#pragma once
// The segments the checker walks through.

#include <vector>

#include "SegmentChecker.h"

namespace engine {
struct SegmentTemplate;
}

namespace Tarnwick::SegCheck {

// A generator template as one checked segment (it has no variants of its own).
CheckSegment FromTemplate(const engine::SegmentTemplate& segment);
// The game's library, as the game registers it.
std::vector<CheckSegment> GameLibrary();

}  // namespace Tarnwick::SegCheck
