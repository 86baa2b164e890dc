#pragma once
// Where a contact meets the runner, from two boxes: the obstacle's bounds and
// the runner's contact box (half the capsule's size, around its centre).
// Side: which edge of the obstacle the runner overlaps; height and depth:
// where in the contact box the overlap lies. Plain functions of the boxes, so
// the rules read, and are tested, apart from the runner that acts on them.

#include "platform/physics/Bounds.h"

namespace Tarnwick {

enum class HitX { Left = 0, Mid = 1, Right = 2, None = 3 };
enum class HitY { UP = 0, Mid = 1, Down = 2, Low = 3, None = 4 };
enum class HitZ { Forward = 0, Mid = 1, Backward = 2, None = 3 };

// Left or Right within 0.33 units of the obstacle's own edge, else Mid.
HitX ClassifyHitX(const engine::Bounds& obstacle, const engine::Bounds& contactBox);
// By the share of the contact box's height: under 0.2 Low, under 0.33 Down,
// under 0.66 Mid, else UP.
HitY ClassifyHitY(const engine::Bounds& obstacle, const engine::Bounds& contactBox);
// By the share of the contact box's depth: under 0.25 Backward, under 0.66
// Mid, else Forward.
HitZ ClassifyHitZ(const engine::Bounds& obstacle, const engine::Bounds& contactBox);

}  // namespace Tarnwick
