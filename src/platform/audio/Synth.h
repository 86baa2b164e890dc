#pragma once
// The game's sounds and music, made from oscillators and noise when the audio
// system starts, so the repository carries no audio files. Everything here is
// deterministic: the same samples on every run and machine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Clip names that SoundEvents refer to.
namespace clipnames {
inline constexpr const char* Coin = "Coin";
inline constexpr const char* Whoosh = "Whoosh";
inline constexpr const char* Stumble = "Stumble";
inline constexpr const char* Crash = "Crash";
inline constexpr const char* PowerUp = "PowerUp";
inline constexpr const char* Click = "Click";
inline constexpr const char* MenuMusic = "MenuMusic";
inline constexpr const char* GameMusic = "GameMusic";
}  // namespace clipnames

namespace synth {

inline constexpr int kSampleRate = 44100;
// The coin note is B5; higher coins are the same clip at a higher pitch.
inline constexpr float kCoinNoteHz = 987.77f;

struct Pcm {
    std::vector<std::int16_t> samples;  // mono
    int sampleRate = kSampleRate;
    float Seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

Pcm CoinNote();
Pcm LaneWhoosh();
Pcm StumbleThud();
Pcm CrashHit();
Pcm PowerUpChime();
Pcm UiClick();
// Loops: the last sample runs into the first without a click, because notes
// that ring past the end are wrapped around onto the start.
Pcm MenuLoop();
Pcm GameLoop();

struct NamedClip {
    const char* name;
    std::vector<std::int16_t> (*make)();
    std::size_t frames;  // what make() returns, known without calling it
};
// Every clip above under its clip name.
std::span<const NamedClip> StandardClips();

}  // namespace synth
}  // namespace engine
