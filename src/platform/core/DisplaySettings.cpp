/*
 * Keeps the player's display choices in one in-memory copy that is filled from the settings store
 * by Load, replaced by Set, and read through Get without touching the store.
 */
#include "platform/core/DisplaySettings.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace engine::Display {

namespace {

DisplayValues& Current() {
    static DisplayValues values;
    return values;
}

bool ReadBool(std::string_view key, bool fallback) { return Settings::GetInt(key, fallback ? 1 : 0) != 0; }

void WriteBool(std::string_view key, bool v, bool old) {
    // The HasKey test stores even an unchanged value once: saving reduceMotion=false into an empty
    // store writes 0, so a later SeedReduceMotion(1) finds the key and leaves it alone.
    if (v != old || !Settings::HasKey(key)) Settings::SetInt(key, v ? 1 : 0);
}

}  // namespace

const DisplayValues& Get() { return Current(); }

Event<>& Changed() {
    static Event<> changed;
    return changed;
}

void Load() {
    const DisplayValues d;
    DisplayValues v;
    v.reduceMotion = ReadBool(kReduceMotion, d.reduceMotion);
    v.fullscreen = ReadBool(kFullscreen, d.fullscreen);
    v.vsync = ReadBool(kVsync, d.vsync);
    // Assigned before the event is raised, so listeners calling Get() see the new values.
    Current() = v;
    Changed().Invoke();
}

void Set(const DisplayValues& v) {
    const DisplayValues old = Current();
    WriteBool(kReduceMotion, v.reduceMotion, old.reduceMotion);
    WriteBool(kFullscreen, v.fullscreen, old.fullscreen);
    WriteBool(kVsync, v.vsync, old.vsync);
    Current() = v;
    if (!Settings::Save()) Log::Warning("The settings could not be saved; they hold until the game closes");
    Changed().Invoke();
}

// Words and digits run opposite ways: "true\n" is trimmed and gives 0, but "1" gives 1; "True" or
// empty text gives -1.
int ReduceMotionFromAnimations(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text == "false" || text == "1") return 1;  // animations off, or "reduce" asked for
    if (text == "true" || text == "0") return 0;
    return -1;
}

void SeedReduceMotion(int desktop) {
    if (Settings::HasKey(kReduceMotion) || desktop < 0) return;
    Log::Info("Reduce motion follows the desktop: ", desktop ? "on" : "off");
    // Changes only the store; Get() keeps its old value until Load runs.
    Settings::SetInt(kReduceMotion, desktop);
}

}  // namespace engine::Display
