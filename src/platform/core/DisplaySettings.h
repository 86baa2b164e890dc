#pragma once
// What the player chose about the display itself: reduced motion (a desktop
// accessibility setting every animating system honours, the engine's
// particles and view transitions among them), fullscreen and vsync (the
// window's). Each lives in the settings store under a key of its own; this
// keeps a parsed copy read each frame without a lookup and raises `Changed`
// after every change, so the window applies it at once.

#include <string_view>

#include "platform/core/Event.h"

namespace engine {

struct DisplayValues {
    bool reduceMotion = false;
    bool fullscreen = false;
    bool vsync = true;
};

namespace Display {
inline constexpr std::string_view kReduceMotion = "reduce_motion";
inline constexpr std::string_view kFullscreen = "fullscreen";
inline constexpr std::string_view kVsync = "vsync";

const DisplayValues& Get();
// Re-reads the values from the settings store and raises Changed.
void Load();
// Stores every value that differs (or was never stored), saves the store,
// raises Changed.
void Set(const DisplayValues& values);
Event<>& Changed();

// The stored reduce-motion value, else `desktop` (what the desktop says, if
// it says anything) stored as the player's choice; else off. Called once at
// start-up, before Load.
void SeedReduceMotion(int desktop /* -1: unknown, 0 off, 1 on */);
// "false"/"true" from gsettings' enable-animations, an env var's "0"/"1":
// 1 reduce motion, 0 not, -1 not readable.
int ReduceMotionFromAnimations(std::string_view enableAnimations);
}  // namespace Display

}  // namespace engine
