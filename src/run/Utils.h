#pragma once
// Start-up helpers of the run flow: screen orientation, the first analytics
// service, quitting.

#include <string>
#include <string_view>

namespace Tarnwick::Utils {

// The analytics API key is a setting ("analytics_api_key"), so a build for a
// store sets its own without a code change; this fixed test key of 20
// upper-case letters and digits is its default (this build's services write
// to a local file only).
inline constexpr std::string_view kAnalyticsApiKey = "PBTEST00000000000001";
inline constexpr std::string_view kAnalyticsApiKeySetting = "analytics_api_key";
// The key the analytics services start with: the setting, else the test key.
std::string AnalyticsApiKey();

// Landscape on a TV (both sides); in a development build automatic rotation
// without limits; otherwise portrait (upright and upside down).
void SetupTVMode();
// Initialises the first analytics service by the store that installed the
// app: the API key for the main store and for unknown installers (with a
// warning line), "Null" for the other store.
void SetupAnalytics();
// Asks the engine to quit.
void QuitGame();

}  // namespace Tarnwick::Utils
