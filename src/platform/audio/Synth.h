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
inline constexpr const char* Whoosh = "Whoosh";  // a lane change
inline constexpr const char* Jump = "Jump";
inline constexpr const char* Roll = "Roll";
inline constexpr const char* Stumble = "Stumble";
inline constexpr const char* Crash = "Crash";
inline constexpr const char* PowerUp = "PowerUp";
inline constexpr const char* Click = "Click";
inline constexpr const char* Revive = "Revive";
inline constexpr const char* PowerUpTick = "PowerUpTick";
inline constexpr const char* PowerUpEnd = "PowerUpEnd";
// The revive offer's tension: ticks that quicken as its timer runs down,
// over a throbbing drone.
inline constexpr const char* ReviveTick = "ReviveTick";
inline constexpr const char* ReviveDrone = "ReviveDrone";
inline constexpr const char* JetpackLoop = "JetpackLoop";
inline constexpr const char* MagnetHum = "MagnetHum";
inline constexpr const char* TrainHorn = "TrainHorn";
inline constexpr const char* Ramp = "Ramp";
inline constexpr const char* ToastChime = "ToastChime";
inline constexpr const char* DailyReward = "DailyReward";
inline constexpr const char* MenuMusic = "MenuMusic";
inline constexpr const char* GameMusic = "GameMusic";
// Layers of the in-game theme, started with it and in step with it: the
// drive joins past the middle speed, the peak at the top speed.
inline constexpr const char* GameMusicDrive = "GameMusicDrive";
inline constexpr const char* GameMusicPeak = "GameMusicPeak";
inline constexpr const char* GameOverSting = "GameOverSting";
inline constexpr const char* NewBestFanfare = "NewBestFanfare";
}  // namespace clipnames

namespace synth {

inline constexpr int kSampleRate = 44100;
// The coin note is A6, the key's root above the tune's highest note; higher
// coins are the same clip at a higher pitch.
inline constexpr float kCoinNoteHz = 1760.f;

// Long music is made at a lower rate: it holds nothing above 14 kHz, and a
// minute of stereo takes a third less memory than at the effects' rate.
inline constexpr int kMusicRate = 32000;
inline constexpr float kGameBpm = 128.f;
inline constexpr float kMenuBpm = 96.f;
inline constexpr int kGameThemeBars = 36;
inline constexpr int kMenuThemeBars = 26;
inline constexpr int kDriveBars = 4;

struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved left, right when stereo
    int sampleRate = kSampleRate;
    int channels = 1;
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate); }
};

Pcm CoinNote();
Pcm LaneWhoosh();
Pcm JumpHop();
Pcm RollTuck();
Pcm PowerUpEndChime();
Pcm ReviveTick();
Pcm StumbleThud();
Pcm CrashHit();
Pcm PowerUpChime();
Pcm UiClick();
Pcm ReviveRise();
Pcm PowerUpTick();
Pcm ToastChime();
Pcm DailyRewardCelebration();
Pcm RampBoing();
// Loops: the last sample runs into the first without a click, because notes
// that ring past the end are wrapped around onto the start.
Pcm JetpackLoop();
Pcm MagnetHum();
Pcm ReviveDrone();
Pcm TrainHorn();  // two tones a fifth apart; the horn's pitch follows the train
// The themes, stereo, at kMusicRate. The in-game theme runs 36 bars (67.5 s)
// before it repeats: intro under an opening filter, the tune, its answer, a
// drum-only break, the tune a tone higher, a filtered bridge. The menu theme
// runs 26 bars (65 s) in the same spirit, calmer.
Pcm MenuLoop();
Pcm GameLoop();
Pcm GameDriveLayer();  // four bars of extra percussion, stereo
Pcm GamePeakLayer();   // the theme's length, a high counter line, stereo
Pcm GameOverSting();
Pcm NewBestFanfare();

// Where the notes of a theme start and end, in frames of its clip: the
// places where a missing envelope ramp would click.
std::vector<std::size_t> GameThemeNoteBoundaries();

struct NamedClip {
    const char* name;
    std::vector<std::int16_t> (*make)();
    std::size_t frames;  // what make() returns per channel, known without calling it
    int sampleRate = kSampleRate;
    int channels = 1;
};
// Every clip above under its clip name, in the order a worker should make
// them: effects first, then the menu theme (the game opens on the menu),
// the in-game theme and its layers, then the cues.
std::span<const NamedClip> StandardClips();

}  // namespace synth
}  // namespace engine
