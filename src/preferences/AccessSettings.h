#pragma once
// The player's accessibility and desktop settings: controls, motion, seeing,
// hearing, pace, display and sound. Each lives in the settings store under a
// key of its own; this keeps a parsed copy that every system reads each frame
// without a lookup, and raises `Changed` after every change so the systems
// that hold state (bindings, mixer, the HUD's scale) apply it at once.
//
// Reduced motion, fullscreen and vsync belong to the engine
// (platform/core/DisplaySettings: the window and the engine's own animations
// follow them); the copy here mirrors them, so the settings page handles one
// set of values, and a change made on either side (F11 in the window) shows
// on both.

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace Tarnwick {

enum class Move : unsigned char { Left, Right, Jump, Roll, Pause, Count };
inline constexpr std::size_t kMoveCount = static_cast<std::size_t>(Move::Count);
inline constexpr int kKeysPerMove = 2;

enum class ColourPalette : unsigned char { Standard, RedGreen, BlueYellow, Count };

struct AccessValues {
    // Controls: key names ("Left", "A"; empty: unbound) and pad button names ("dpadLeft").
    std::array<std::array<std::string, kKeysPerMove>, kMoveCount> keys;
    std::array<std::string, kMoveCount> pad;
    float swipeSensitivity = 1.f;  // share of the default swipe distance: 0.5..2
    bool tapZones = false;
    // Motion (the engine's value, mirrored).
    bool reduceMotion = false;
    // Seeing.
    ColourPalette palette = ColourPalette::Standard;
    int interfaceScale = 100;  // percent: 100, 125 or 150
    bool highContrastHud = false;
    // Hearing.
    bool captions = false;  // on: what meaningful sounds say also shows on screen
    // Pace.
    bool assist = false;
    float assistShare = 0.7f;  // of the maximum run speed: 0.5..0.9
    // Display (the engine's values, mirrored) and sound.
    bool fullscreen = false;
    bool vsync = true;
    float masterVolume = 1.f;  // linear 0..1
};

namespace Access {
// Store keys.
inline constexpr std::string_view kSwipeSensitivity = "swipe_sensitivity";
inline constexpr std::string_view kTapZones = "tap_zones";
inline constexpr std::string_view kPalette = "colour_palette";
inline constexpr std::string_view kInterfaceScale = "interface_scale";
inline constexpr std::string_view kHighContrastHud = "high_contrast_hud";
inline constexpr std::string_view kCaptions = "sound_captions";
inline constexpr std::string_view kAssist = "assist_mode";
inline constexpr std::string_view kAssistShare = "assist_speed_share";
inline constexpr std::string_view kMasterVolume = "master_volume";
// "key_left_1", "key_jump_2", "pad_pause", ...
std::string KeyStoreKey(Move move, int slot);
std::string PadStoreKey(Move move);
std::string_view MoveName(Move move);  // "left", "right", "jump", "roll", "pause"

inline constexpr float kMinSwipe = 0.5f, kMaxSwipe = 2.f;
inline constexpr float kMinAssist = 0.5f, kMaxAssist = 0.9f;
inline constexpr std::array<int, 3> kScales = {100, 125, 150};

const AccessValues& Get();
const AccessValues& Defaults();
// Re-reads every value from the settings store (the engine's display values
// too), clamping what is out of range (one warning per bad value), and raises
// Changed.
void Load();
// Stores one changed copy: every value that differs is written under its
// key (the display values through the engine), the store saved, Changed
// raised once.
void Set(const AccessValues& values);
engine::Event<>& Changed();
}  // namespace Access

}  // namespace Tarnwick
