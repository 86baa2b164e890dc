#pragma once
// The game's one bag of small helpers: start-up (screen orientation, the first
// analytics service, quitting) and the digits of the number displays.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class UITextLabel;
}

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

// Writes the decimal digits of value (> 0) into charArray, growing it when too
// short; 0 leaves it unchanged (callers show 0 themselves).
void IntToCharArray(int value, std::vector<char>& charArray);
// '0'..'9' to 0..9. Anything else logs "Input char is not a digit from 0 to 9."
// as an error and gives 0.
int CharToInt(char c);
// Recolours the visible characters of a laid-out label; a label without
// characters keeps its text colour.
void UpdateMeshVertexColor(engine::UITextLabel& m_TextComponent, engine::Vec4 color);

}  // namespace Tarnwick::Utils
