#pragma once
// The player's accessibility and desktop settings: controls, motion, seeing,
// hearing, pace, display and sound. Each lives in the settings store under a
// key of its own; this keeps a parsed copy that every system reads each frame
// without a lookup, and raises `Changed` after every change so the systems
// that hold state (bindings, window, mixer) apply it at once.

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace engine {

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
    // Motion.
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
    // Display and sound.
    bool fullscreen = false;
    bool vsync = true;
    float masterVolume = 1.f;  // linear 0..1
};

namespace Access {
// Store keys.
inline constexpr std::string_view kSwipeSensitivity = "swipe_sensitivity";
inline constexpr std::string_view kTapZones = "tap_zones";
inline constexpr std::string_view kReduceMotion = "reduce_motion";
inline constexpr std::string_view kPalette = "colour_palette";
inline constexpr std::string_view kInterfaceScale = "interface_scale";
inline constexpr std::string_view kHighContrastHud = "high_contrast_hud";
inline constexpr std::string_view kCaptions = "sound_captions";
inline constexpr std::string_view kAssist = "assist_mode";
inline constexpr std::string_view kAssistShare = "assist_speed_share";
inline constexpr std::string_view kFullscreen = "fullscreen";
inline constexpr std::string_view kVsync = "vsync";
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
// Re-reads every value from the settings store, clamping what is out of
// range (one warning per bad value), and raises Changed.
void Load();
// Stores one changed copy: every value that differs is written under its
// key, the store saved, Changed raised.
void Set(const AccessValues& values);
Event<>& Changed();

// The stored reduce-motion value, else `desktop` (what the desktop says, if
// it says anything) stored as the player's choice; else off. Called once at
// start-up, before Load.
void SeedReduceMotion(int desktop /* -1: unknown, 0 off, 1 on */);
// "false"/"true" from gsettings' enable-animations, an env var's "0"/"1":
// 1 reduce motion, 0 not, -1 not readable.
int ReduceMotionFromAnimations(std::string_view enableAnimations);
}  // namespace Access

}  // namespace engine
