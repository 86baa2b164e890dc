/*
 * Holds the player's access settings in one cached AccessValues, kept in step with the settings
 * store and the engine's display settings. Load starts from the defaults and takes over what the
 * store holds in valid form; Set brings its input into range, writes the differences and passes
 * the display values to the engine. Both put the finished values in place before raising Changed,
 * so a listener calling Get sees the new ones. Display changes made elsewhere arrive through a
 * subscription set up on first use of the cache.
 */
#include "preferences/AccessSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DisplaySettings.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace Tarnwick::Access {

namespace Log = engine::Log;
namespace Settings = engine::Settings;

namespace {

bool s_Setting = false;  // inside Set: the engine's Changed is ours, raised once at the end

AccessValues MakeDefaults() {
    AccessValues v;
    // Rows follow the order of MoveName: left, right, jump, roll, pause. The same index picks the
    // pad button below.
    v.keys = {{{"Left", "A"}, {"Right", "D"}, {"Up", "W"}, {"Down", "S"}, {"P", ""}}};
    v.pad = {"dpadLeft", "dpadRight", "dpadUp", "dpadDown", "start"};
    return v;
}

void MirrorDisplay(AccessValues& v) {
    const engine::DisplayValues& d = engine::Display::Get();
    v.reduceMotion = d.reduceMotion;
    v.fullscreen = d.fullscreen;
    v.vsync = d.vsync;
}

AccessValues& Current() {
    static AccessValues values = [] {
        AccessValues v = MakeDefaults();
        MirrorDisplay(v);
        return v;
    }();
    // A display change made elsewhere (F11 in the window) shows here too.
    static const engine::Subscription follow = engine::Display::Changed().Subscribe([] {
        if (s_Setting) return;
        MirrorDisplay(values);
        Changed().Invoke();
    });
    return values;
}

float ReadFloat(std::string_view key, float fallback, float lo, float hi) {
    const float v = Settings::GetFloat(key, fallback);
    // A value up to 0.0001 past a limit is clamped to it; further out it is refused for the
    // fallback. With limits of 0 and 1, 1.00005 gives 1 and 1.2 gives the fallback. Not-a-number
    // needs its own test, since both comparisons are false for it.
    if (!std::isfinite(v) || v < lo - 1e-4f || v > hi + 1e-4f) {
        Log::Warning("Setting ", key, " in ", Settings::FileName, " is out of range (", v, "); using ", fallback);
        return fallback;
    }
    return std::clamp(v, lo, hi);
}

bool ReadBool(std::string_view key, bool fallback) { return Settings::GetInt(key, fallback ? 1 : 0) != 0; }

void WriteFloat(std::string_view key, float v, float old) {
    // old is the value cached in memory, not the stored one, so HasKey is asked as well: a setting
    // still at its default is then written the first time Set runs.
    if (v != old || !Settings::HasKey(key)) Settings::SetFloat(key, v);
}
void WriteInt(std::string_view key, int v, int old) {
    if (v != old || !Settings::HasKey(key)) Settings::SetInt(key, v);
}

}  // namespace

std::string_view MoveName(Move move) {
    // The names become part of the stored keys, so renaming one loses the bindings saved under it.
    // The order must match Move, and if kMoveCount grows, an entry left out here is an empty name
    // without a compile error.
    static constexpr std::array<std::string_view, kMoveCount> names = {"left", "right", "jump", "roll", "pause"};
    return names[static_cast<std::size_t>(move)];
}

// Slots count from 0 in code and from 1 in the store: jump in slot 0 is key_jump_1.
std::string KeyStoreKey(Move move, int slot) {
    return "key_" + std::string(MoveName(move)) + "_" + std::to_string(slot + 1);
}

std::string PadStoreKey(Move move) { return "pad_" + std::string(MoveName(move)); }

const AccessValues& Get() { return Current(); }

const AccessValues& Defaults() {
    static const AccessValues defaults = MakeDefaults();
    return defaults;
}

engine::Event<>& Changed() {
    static engine::Event<> changed;
    return changed;
}

void Load() {
    const AccessValues& d = Defaults();
    AccessValues v = d;
    for (std::size_t m = 0; m < kMoveCount; ++m) {
        for (int s = 0; s < kKeysPerMove; ++s) {
            v.keys[m][s] = Settings::GetString(KeyStoreKey(static_cast<Move>(m), s), d.keys[m][s]);
        }
        v.pad[m] = Settings::GetString(PadStoreKey(static_cast<Move>(m)), d.pad[m]);
    }
    v.swipeSensitivity = ReadFloat(kSwipeSensitivity, d.swipeSensitivity, kMinSwipe, kMaxSwipe);
    v.tapZones = ReadBool(kTapZones, d.tapZones);
    const int palette = Settings::GetInt(kPalette, 0);
    if (palette < 0 || palette >= static_cast<int>(ColourPalette::Count)) {
        Log::Warning("Setting ", kPalette, " in ", Settings::FileName, " is not a palette (", palette, "); using the standard one");
    } else {
        v.palette = static_cast<ColourPalette>(palette);
    }
    const int scale = Settings::GetInt(kInterfaceScale, d.interfaceScale);
    if (std::find(kScales.begin(), kScales.end(), scale) == kScales.end()) {
        Log::Warning("Setting ", kInterfaceScale, " in ", Settings::FileName, " is not 100, 125 or 150 (", scale, "); using 100");
    } else {
        v.interfaceScale = scale;
    }
    v.highContrastHud = ReadBool(kHighContrastHud, d.highContrastHud);
    v.captions = ReadBool(kCaptions, d.captions);
    v.assist = ReadBool(kAssist, d.assist);
    v.assistShare = ReadFloat(kAssistShare, d.assistShare, kMinAssist, kMaxAssist);
    v.masterVolume = ReadFloat(kMasterVolume, d.masterVolume, 0.f, 1.f);
    // The flag is needed here too: a Changed from the display would otherwise reach our listeners
    // before the loaded values are in place.
    s_Setting = true;
    engine::Display::Load();
    s_Setting = false;
    // Comes after Display::Load, since it copies what that call has just read.
    MirrorDisplay(v);
    Current() = std::move(v);
    Changed().Invoke();
}

void Set(const AccessValues& in) {
    AccessValues v = in;
    // Values from code are pulled to the nearest limit, where Load would fall back to the default.
    v.swipeSensitivity = std::clamp(v.swipeSensitivity, kMinSwipe, kMaxSwipe);
    v.assistShare = std::clamp(v.assistShare, kMinAssist, kMaxAssist);
    v.masterVolume = std::clamp(v.masterVolume, 0.f, 1.f);
    if (std::find(kScales.begin(), kScales.end(), v.interfaceScale) == kScales.end()) v.interfaceScale = 100;
    // A reference into the cache, so all comparisons must be done before the cache is replaced
    // below.
    const AccessValues& old = Current();
    for (std::size_t m = 0; m < kMoveCount; ++m) {
        for (int s = 0; s < kKeysPerMove; ++s) {
            const std::string key = KeyStoreKey(static_cast<Move>(m), s);
            if (v.keys[m][s] != old.keys[m][s] || !Settings::HasKey(key)) Settings::SetString(key, v.keys[m][s]);
        }
        const std::string key = PadStoreKey(static_cast<Move>(m));
        if (v.pad[m] != old.pad[m] || !Settings::HasKey(key)) Settings::SetString(key, v.pad[m]);
    }
    WriteFloat(kSwipeSensitivity, v.swipeSensitivity, old.swipeSensitivity);
    WriteInt(kTapZones, v.tapZones, old.tapZones);
    WriteInt(kPalette, static_cast<int>(v.palette), static_cast<int>(old.palette));
    WriteInt(kInterfaceScale, v.interfaceScale, old.interfaceScale);
    WriteInt(kHighContrastHud, v.highContrastHud, old.highContrastHud);
    WriteInt(kCaptions, v.captions, old.captions);
    WriteInt(kAssist, v.assist, old.assist);
    WriteFloat(kAssistShare, v.assistShare, old.assistShare);
    WriteFloat(kMasterVolume, v.masterVolume, old.masterVolume);
    // Filled by position, so the order must match the fields of DisplayValues.
    const engine::DisplayValues display{v.reduceMotion, v.fullscreen, v.vsync};
    Current() = std::move(v);
    // The engine saves the store (once for both halves) and raises its own
    // Changed, which the window follows.
    s_Setting = true;
    engine::Display::Set(display);
    s_Setting = false;
    Changed().Invoke();
}

}  // namespace Tarnwick::Access
