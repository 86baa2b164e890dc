#pragma once
// What one segment may lay on the track when it is built. Every coin and
// object of a segment is spawned in the frame the segment comes into view,
// so a file within the loader's shape limits could still ask for more work
// than a frame can do (tens of thousands of coins stall the game for
// seconds). These bounds keep the worst segment to a few milliseconds.

#include <string>

#include "track/SegmentData.h"

namespace Tarnwick {

inline constexpr int kMaxSegmentCoins = 1000;
// Nodes, coins and pickups together: everything built or spawned at once.
inline constexpr int kMaxSegmentObjects = 2500;

struct SegmentSpawns {
    long long coins = 0;    // the most coins the segment's spawners can lay
    long long objects = 0;  // nodes + coins + pickups
};

// Counts every node, whichever variant a randomizer would pick, so the
// bound holds for every outcome.
SegmentSpawns CountSpawns(const SegmentNode& node);
// Empty when `segment` fits the bounds, else the reason, naming the counts.
std::string SpawnBudgetError(const SegmentData& segment);

}  // namespace Tarnwick
