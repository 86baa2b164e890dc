#pragma once
// The run's difficulty curve: when each level of the track begins. A new
// player gets a gentle first minute; every kind of segment is in play by a
// little past four minutes; the levels after that (the track's content has
// no harder kind) keep making the hardest segments commoner and the gentle
// stretches between them rarer, up to ten minutes into the run.

#include <array>
#include <vector>

#include "run/GameController.h"

namespace Tarnwick {

// Seconds into a run at which levels 2, 3, ... begin.
inline constexpr std::array<float, 8> kLevelStartSeconds{50.f, 100.f, 160.f, 250.f, 330.f, 420.f, 510.f, 600.f};

// World units a run covers in its first `seconds` on the speed ramp.
float DistanceRun(const GameController::SpeedInfo& speed, float seconds);

// Where along the track each level begins, for a track that starts
// `trackStartBehind` units behind the runner's start.
std::vector<float> LevelDistances(const GameController::SpeedInfo& speed, float trackStartBehind);

}  // namespace Tarnwick
