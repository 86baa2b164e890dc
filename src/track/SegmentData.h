#pragma once
// Authored level segments as plain data: what the loader reads from a segment
// file and the builder turns into scene objects. Kept free of JSON so tools
// (the segment checker) and tests can build segments without the parser.
//
// Units: segment-local, X right (lanes at -20, 0, +20), Y up, Z along the
// track from 0 at the segment's start to `length` at its end.

#include <optional>
#include <string>
#include <vector>

#include "persistence/ItemTypes.h"
#include "platform/core/Math.h"

namespace Tarnwick {

// Geometry a node stands for. `Group` is an empty node that only carries
// children and authoring components.
enum class NodeKind {
    Group,
    Track,        // floor, rails and walls over `size.z` (default: the segment's length)
    LowBarrier,   // jump over it
    HighBarrier,  // roll under it
    Bush,         // run through it with a stumble
    Ramp,         // rises along +Z from 0 to size.y over size.z
    Train,        // a standing train, or the model under a MovingTrain anchor
    Tunnel,       // walls and a roof over the three lanes
    Bridge,       // a deck over the lanes at size.y (default 10) with pillars
    Platform,     // a deck at one of the authored heights, size.z long
    Scenery,      // decoration beside the track; never collides
};

const char* NodeKindName(NodeKind kind);

// Distance kept free of obstacles at each end of every segment, so any two
// segments can follow each other: a runner leaving one segment's last
// obstacle meets the next segment's first one at least twice this far on.
inline constexpr float kSegmentEndMargin = 40.f;
// Heights of the decks coins rest on (ground, platforms, train roofs): a
// coin collected at one of them resets the rising coin-note stairway.
inline constexpr float kRestingHeights[] = {0.f, 8.8f, 10.f, 20.f, 29.f, 35.f};
inline constexpr float kPlatformHeights[] = {8.8f, 10.f, 29.f, 35.f};

struct CoinLineData {
    float length = 100.f;     // world units along the node's forward
    float coinSpacing = 15.f; // > 0
};

struct CoinJumpCurveData {
    float curveOffset = 0.f;  // fraction of the jump length the arc is moved back
    float coinSpacing = 15.f; // > 0
    float beginRatio = 0.f;
    float endRatio = 1.f;
    bool superSneakers = false;
};

struct RandomizeOffsetData {
    bool left = true, mid = true, right = true;
};

struct MovingTrainData {
    float speed = 1.f;  // multiple of the runner's approach
};

// A trigger box that relays the runner's touch to an event of the game.
struct TriggerZoneData {
    std::string event = "ActivateAutoPilot";  // the only event the game knows so far
    engine::Vec3 size{60.f, 30.f, 4.f};
};

struct SegmentNode {
    std::string name;
    NodeKind kind = NodeKind::Group;
    engine::Vec3 position{0.f};
    float yaw = 0.f;   // degrees about Y
    engine::Vec3 size{0.f};    // kind-specific; 0 on an axis: the kind's default
    bool active = true;

    // Authoring components.
    bool randomizer = false;
    bool mirror = false;
    bool spawnPoint = false;
    bool coinPlaceholder = false;
    bool visibleObject = false;
    std::optional<RandomizeOffsetData> randomizeOffset;
    std::optional<CoinLineData> coinLine;
    std::optional<CoinJumpCurveData> coinJumpCurve;
    std::optional<ItemType> items;
    std::optional<MovingTrainData> movingTrain;
    std::optional<TriggerZoneData> trigger;

    std::vector<SegmentNode> children;
};

struct SegmentData {
    std::string name;
    std::string file;        // where it was read from (for log lines)
    float length = 200.f;    // world units
    float difficulty = 1.f;  // 1 gentle opener ... 5 dense late-run segment
    float weight = 1.f;      // relative chance among segments of its difficulty
    SegmentNode root;        // the segment object; its children are the content
};

}  // namespace Tarnwick
