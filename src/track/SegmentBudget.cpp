/*
 * Adds up what a segment could put on the track and words the refusal when that is too much.
 * CountSpawns walks the node tree depth first, taking each node's own coins from CoinsOf and
 * adding its children's totals. SpawnBudgetError checks coins before objects, so a segment over
 * both bounds is told only of its coins.
 */
#include "track/SegmentBudget.h"

#include <cmath>

namespace Tarnwick {

namespace {
// The longest arc a jump curve is laid along: a super-sneaker jump at the
// top run speed is about 280 world units.
constexpr double kLongestArc = 300.0;

// Rounds up, so a started gap counts as a coin: a line of 100 at spacing 15 is 6.67, hence 7. The
// guards keep a zero spacing out of the division.
long long CoinsOf(const SegmentNode& n) {
    long long coins = n.coinPlaceholder ? 1 : 0;
    if (n.coinLine && n.coinLine->coinSpacing > 0.f && n.coinLine->length > 0.f)
        coins += static_cast<long long>(std::ceil(static_cast<double>(n.coinLine->length) / n.coinLine->coinSpacing));
    if (const auto& c = n.coinJumpCurve; c && c->coinSpacing > 0.f && c->endRatio > c->beginRatio)
        coins += static_cast<long long>(
            std::ceil(static_cast<double>(c->endRatio - c->beginRatio) * kLongestArc / c->coinSpacing));
    return coins;
}
}  // namespace

SegmentSpawns CountSpawns(const SegmentNode& node) {
    SegmentSpawns total;
    total.coins = CoinsOf(node);
    total.objects = 1 + total.coins + (node.items ? 1 : 0);
    for (const SegmentNode& child : node.children) {
        const SegmentSpawns c = CountSpawns(child);
        total.coins += c.coins;
        total.objects += c.objects;
    }
    return total;
}

std::string SpawnBudgetError(const SegmentData& segment) {
    const SegmentSpawns s = CountSpawns(segment.root);
    if (s.coins > kMaxSegmentCoins)
        return "its spawners would lay up to " + std::to_string(s.coins) + " coins; a segment may lay at most " +
               std::to_string(kMaxSegmentCoins);
    if (s.objects > kMaxSegmentObjects)
        return "it would build up to " + std::to_string(s.objects) + " objects (nodes, coins and pickups); a segment may build at most " +
               std::to_string(kMaxSegmentObjects);
    return {};
}

}  // namespace Tarnwick
