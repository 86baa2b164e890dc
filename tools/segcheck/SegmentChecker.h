#pragma once
// The segment checker proves a segment passable with the game's own runner:
// the real Character on its capsule mover, the real physics and the segment
// as the game builds it. For one variant choice at one run speed it searches
// the runner's commands (none, left, right, jump, roll, one per decision
// frame) breadth first over time slices. States that agree on lane, lateral
// position, height, vertical motion and roll merge, so the search stays small
// however long the segment is; a merged state remembers from which start
// lanes it can be reached.
//
// A segment passes at a speed when, from a grounded start in every lane, some
// sequence of commands carries the runner past the segment's end back on the
// floor without one hard contact. A hard contact is a touch of a solid on
// the Obstacle or Train layers other than standing on top of it or running
// up a ramp. Together with an end margin free of obstacles, that makes any
// two passable segments passable one after the other: the runner leaves the
// first on the floor, in some lane, and the second can be passed from any lane.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick::SegCheck {

// One segment as the checker sees it: a builder for each variant choice.
struct CheckSegment {
    std::string name;
    float length = 200.f;
    int choices = 1;  // variant choices times mirror choices
    // Builds choice `choice` under `parent` with its start at local Z = 0.
    std::function<void(engine::SceneObject& parent, int choice)> build;
    // Names a choice in report lines ("Variants: High and Bush, Mirrored: mirrored").
    std::function<std::string(int choice)> describe;
    // Set when the segment cannot be checked at all (reported once, as a failure).
    std::string problem;
};

struct Options {
    float dt = 1.f / 60.f;       // the game's fixed frame
    int framesPerDecision = 3;   // a command may be given every this many frames (0.05 s)
    float minSpeed = 110.f, maxSpeed = 220.f, speedStep = 10.f;
    float endMargin = 40.f;      // world units at each end kept free of obstacles
    int jobs = 1;                // worker processes for a library check
};

// A point of the path found, for drawing.
struct PathPoint {
    engine::Vec3 position{0.f};
    char command = 0;  // 'L', 'R', 'U' (jump), 'D' (roll) or 0
    bool rolling = false;
};

// A thing in the segment, for drawing from above.
struct Footprint {
    enum class Kind { LowBarrier, HighBarrier, Bush, Ramp, Train, MovingTrain, Floor, Coin, Pickup, Trigger, Other };
    Kind kind = Kind::Other;
    engine::Vec3 min{0.f}, max{0.f};
    std::string name;
};

struct Result {
    std::string segment;
    std::string choice;
    float speed = 0.f;
    bool passed = false;
    std::string problem;        // why it failed, with where (empty when passed)
    float stuckZ = 0.f;         // furthest the runner got
    std::vector<PathPoint> path;  // the way through (or the furthest attempt)
    std::vector<Footprint> footprints;
};

// Checks one choice at one speed.
Result CheckOne(const CheckSegment& segment, int choice, float speed, const Options& options);

// Checks every choice at every speed; returns the failures only (one per
// segment, choice and speed). Runs `options.jobs` worker processes.
std::vector<Result> CheckAll(const std::vector<CheckSegment>& segments, const Options& options,
                             int* checked = nullptr);

// "segcheck: <segment> <choice> speed <v>: <problem>"
std::string ReportLine(const Result& result);

// Draws the segment from above (lanes, obstacles by kind, coins, pickups and
// the path) as a PNG. Returns false when the file could not be written.
bool DrawTopView(const Result& result, float length, const std::string& pngPath);

// Sets up what the game's objects need once per process (a data folder of
// its own, removed by the returned guard's caller via CleanUp).
void StartUpOnce();
void CleanUp();

}  // namespace Tarnwick::SegCheck
