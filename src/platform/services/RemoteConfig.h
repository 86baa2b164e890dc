#pragma once
// The analytics service's remote configuration, as this machine has it: the
// file "remote-config.json" in the data folder, a JSON object of whole
// numbers ({"wait_interstitial_minutes": 5}). No file: every key has its
// default. A file that is not such an object is reported in one log line
// and the defaults apply; a key whose value is no whole number keeps its
// default too. A whole number beyond an int reads as the nearest int.

#include <string_view>

namespace engine::RemoteConfig {

inline constexpr const char* kFileName = "remote-config.json";

// Reads the file again (start-up; tests after writing one).
void Load();
// Replaces the values with those of `text`, as Load does with the file's
// (fuzzing, tests).
void LoadFromText(std::string_view text);
int GetInt(std::string_view key, int defaultValue);

}  // namespace engine::RemoteConfig
