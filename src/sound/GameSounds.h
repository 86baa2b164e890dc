#pragma once
// Sounds for screens that play them by name rather than holding their own
// event: the daily reward's celebration as its prize is revealed.

#include "platform/audio/SoundEvent.h"

namespace Tarnwick::GameSounds {

inline constexpr const char* kDailyRewardEvent = "DailyReward";

// The celebration at its mixed level; `DailyReward().Play()` sounds it.
inline engine::SoundEvent DailyReward() { return engine::SoundEvent{kDailyRewardEvent, 0.7f}; }

}  // namespace Tarnwick::GameSounds
