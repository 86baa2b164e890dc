#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <tuple>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSampleRate;

// A sine table read with linear interpolation: synthesis runs at every start,
// debug builds included, and std::sin per partial per sample is the slow part.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) m_Table[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // `phase` in cycles, within [0, 1).
    float operator()(double phase) const {
        double pos = phase * kSize;
        int i = static_cast<int>(pos);
        float frac = static_cast<float>(pos - i);
        return m_Table[i] + (m_Table[i + 1] - m_Table[i]) * frac;
    }

private:
    std::array<float, kSize + 1> m_Table{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Fixed-seed noise so every run makes the same samples.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_State(seed ? seed : 1u) {}
    float Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t m_State;
};

// Lengths in seconds; the clip table reports them without synthesising.
constexpr double kCoinSeconds = 0.35;
constexpr double kWhooshSeconds = 0.32;
constexpr double kStumbleSeconds = 0.3;
constexpr double kCrashSeconds = 0.9;
constexpr double kPowerUpSeconds = 0.7;
constexpr double kClickSeconds = 0.045;
constexpr float kMenuBpm = 92.f;
constexpr float kGameBpm = 128.f;
constexpr int kLoopBeats = 16;

std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }
std::size_t SamplesPerBeat(float bpm) { return static_cast<std::size_t>(std::lround(kRate * 60.0 / bpm)); }

float Midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// A float mix buffer; a looping one wraps writes past its end onto its start.
class Mix {
public:
    Mix(double seconds, bool loop) : m_Samples(Frames(seconds), 0.f), m_Loop(loop) {}
    explicit Mix(std::size_t samples, bool loop) : m_Samples(samples, 0.f), m_Loop(loop) {}

    std::size_t Size() const { return m_Samples.size(); }
    void Add(std::size_t index, float value) {
        if (index >= m_Samples.size()) {
            if (!m_Loop) return;
            index %= m_Samples.size();
        }
        m_Samples[index] += value;
    }

    // Scales the peak to `peak` and converts.
    Pcm Finish(float peak) const {
        float top = 0.f;
        for (float s : m_Samples) top = std::max(top, std::fabs(s));
        float scale = top > 0.f ? peak / top : 0.f;
        Pcm pcm;
        pcm.samples.resize(m_Samples.size());
        for (std::size_t i = 0; i < m_Samples.size(); ++i) {
            float v = std::clamp(m_Samples[i] * scale, -1.f, 1.f);
            pcm.samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.f));
        }
        return pcm;
    }

private:
    std::vector<float> m_Samples;
    bool m_Loop;
};

struct Tone {
    double start = 0.0;     // seconds
    double length = 0.2;    // seconds, including the release
    float hz = 440.f;
    float endHz = 0.f;      // glide target; 0: no glide
    float amp = 1.f;
    float attack = 0.005f;  // seconds
    float decay = 0.2f;     // seconds for the level to fall to 1/e
    std::array<float, 5> partials{1.f};  // amplitude of harmonic 1, 2, ...
};

// Every tone ends with a short fade so no note stops on a step.
constexpr double kRelease = 0.006;

void AddTone(Mix& mix, const Tone& t) {
    const SineTable& sine = Sine();
    const auto first = static_cast<std::size_t>(std::lround(t.start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(t.length * kRate));
    const auto attackEnd = static_cast<std::size_t>(t.attack * kRate);
    const auto release = static_cast<std::size_t>(kRelease * kRate);
    const std::size_t releaseFrom = count > release ? count - release : 0;
    const double glideTo = t.endHz > 0.f ? t.endHz : t.hz;
    const float decayPerSample = std::exp(-1.f / (t.decay * static_cast<float>(kRate)));
    // Partials keep their own wrapped phase: no floor per sample, and a
    // partial that is off costs nothing.
    double phases[std::tuple_size_v<decltype(t.partials)>] = {};
    int harmonics[std::size(phases)] = {};
    float amps[std::size(phases)] = {};
    int partialCount = 0;
    for (std::size_t h = 0; h < t.partials.size(); ++h) {
        if (t.partials[h] == 0.f) continue;
        harmonics[partialCount] = static_cast<int>(h) + 1;
        amps[partialCount] = t.partials[h] * t.amp;
        ++partialCount;
    }
    float level = 1.f;
    for (std::size_t i = 0; i < count; ++i) {
        float env = level;
        if (i < attackEnd) env *= static_cast<float>(i) / static_cast<float>(attackEnd);
        if (i >= releaseFrom) env *= static_cast<float>(count - i) / static_cast<float>(release);
        const double hz = t.hz + (glideTo - t.hz) * (static_cast<double>(i) / static_cast<double>(count));
        const double step = hz / kRate;
        float value = 0.f;
        for (int p = 0; p < partialCount; ++p) {
            value += amps[p] * sine(phases[p]);
            phases[p] += step * harmonics[p];
            if (phases[p] >= 1.0) phases[p] -= 1.0;
        }
        mix.Add(first + i, value * env);
        level *= decayPerSample;
    }
}

struct NoiseBurst {
    double start = 0.0;
    double length = 0.2;
    float amp = 1.f;
    float attack = 0.002f;
    float decay = 0.1f;
    float fromHz = 1000.f;  // band-pass centre at the start ...
    float toHz = 1000.f;    // ... and at the end
    float resonance = 0.7f; // lower: narrower band
    std::uint32_t seed = 1;
    bool swell = false;     // rise to the middle and fall again instead of decaying
};

void AddNoise(Mix& mix, const NoiseBurst& n) {
    Noise noise(n.seed);
    const auto first = static_cast<std::size_t>(std::lround(n.start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(n.length * kRate));
    const float decayPerSample = std::exp(-1.f / (n.decay * static_cast<float>(kRate)));
    float low = 0.f, band = 0.f, level = 1.f;
    for (std::size_t i = 0; i < count; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        const float time = static_cast<float>(i) / static_cast<float>(kRate);
        const float hz = n.fromHz + (n.toHz - n.fromHz) * progress;
        const float f = 2.f * std::sin(static_cast<float>(kTwoPi / 2.0) * hz / static_cast<float>(kRate));
        const float high = noise.Next() - low - n.resonance * band;
        band += f * high;
        low += f * band;
        float env;
        if (n.swell) {
            env = std::sin(static_cast<float>(kTwoPi / 2.0) * progress);
            env *= env;
        } else {
            env = level;
            if (time < n.attack) env *= time / n.attack;
            level *= decayPerSample;
        }
        const float remaining = static_cast<float>(n.length) - time;
        if (remaining < kRelease) env *= std::max(0.f, remaining / static_cast<float>(kRelease));
        mix.Add(first + i, band * env * n.amp);
    }
}

}  // namespace

Pcm CoinNote() {
    Mix mix(kCoinSeconds, false);
    // Octave and twelfth partials stay weak enough that the wave crosses zero
    // exactly twice per period, which the pitch tests count on.
    AddTone(mix, {.start = 0.0, .length = kCoinSeconds, .hz = kCoinNoteHz, .amp = 1.f, .attack = 0.002f,
                  .decay = 0.09f, .partials = {1.f, 0.3f, 0.12f}});
    return mix.Finish(0.7f);
}

Pcm LaneWhoosh() {
    Mix mix(kWhooshSeconds, false);
    AddNoise(mix, {.start = 0.0, .length = kWhooshSeconds, .amp = 1.f, .fromHz = 350.f, .toHz = 2600.f,
                   .resonance = 0.5f, .seed = 7, .swell = true});
    return mix.Finish(0.6f);
}

Pcm StumbleThud() {
    Mix mix(kStumbleSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.3, .hz = 110.f, .endHz = 48.f, .amp = 1.f, .attack = 0.003f,
                  .decay = 0.08f, .partials = {1.f, 0.25f}});
    AddNoise(mix, {.start = 0.0, .length = 0.08, .amp = 0.5f, .decay = 0.02f, .fromHz = 900.f, .toHz = 300.f,
                   .seed = 11});
    return mix.Finish(0.8f);
}

Pcm CrashHit() {
    Mix mix(kCrashSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.6, .hz = 80.f, .endHz = 35.f, .amp = 1.f, .attack = 0.002f,
                  .decay = 0.15f, .partials = {1.f, 0.4f, 0.1f}});
    AddNoise(mix, {.start = 0.0, .length = 0.9, .amp = 1.4f, .decay = 0.22f, .fromHz = 3000.f, .toHz = 400.f,
                   .resonance = 1.2f, .seed = 23});
    AddNoise(mix, {.start = 0.05, .length = 0.5, .amp = 0.6f, .decay = 0.12f, .fromHz = 6000.f, .toHz = 2500.f,
                   .resonance = 0.9f, .seed = 29});
    return mix.Finish(0.85f);
}

Pcm PowerUpChime() {
    Mix mix(kPowerUpSeconds, false);
    const float notes[] = {72.f, 76.f, 79.f, 84.f};  // C major, rising to the octave
    for (int i = 0; i < 4; ++i) {
        AddTone(mix, {.start = 0.07 * i, .length = 0.7 - 0.07 * i, .hz = Midi(notes[i]), .amp = 0.6f,
                      .attack = 0.004f, .decay = 0.16f, .partials = {1.f, 0.f, 0.3f, 0.f, 0.12f}});
    }
    return mix.Finish(0.7f);
}

Pcm UiClick() {
    Mix mix(kClickSeconds, false);
    AddTone(mix, {.start = 0.0, .length = 0.045, .hz = 1800.f, .endHz = 1200.f, .amp = 1.f, .attack = 0.0005f,
                  .decay = 0.008f, .partials = {1.f, 0.2f}});
    return mix.Finish(0.5f);
}

Pcm MenuLoop() {
    // Four bars of a slow, soft progression: Cmaj7, Am7, Fmaj7, G6.
    const std::size_t beat = SamplesPerBeat(kMenuBpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    Mix mix(beat * kLoopBeats, true);
    const float chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const int arpOrder[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * 4 * beatSec;
        for (float note : chords[bar]) {
            // Pads ring a little into the next bar; the loop wraps the last one.
            AddTone(mix, {.start = barStart, .length = 4.6 * beatSec, .hz = Midi(note), .amp = 0.12f,
                          .attack = 0.35f, .decay = 3.f, .partials = {1.f, 0.15f}});
        }
        AddTone(mix, {.start = barStart, .length = 3.8 * beatSec, .hz = Midi(chords[bar][0] - 12.f), .amp = 0.35f,
                      .attack = 0.02f, .decay = 1.2f, .partials = {1.f, 0.3f}});
        for (int step = 0; step < 8; ++step) {
            const float note = chords[bar][arpOrder[step]] + 12.f;
            AddTone(mix, {.start = barStart + step * 0.5 * beatSec, .length = 1.2 * beatSec, .hz = Midi(note),
                          .amp = 0.22f, .attack = 0.003f, .decay = 0.35f, .partials = {1.f, 0.f, 0.2f, 0.f, 0.05f}});
        }
    }
    return mix.Finish(0.55f);
}

Pcm GameLoop() {
    // Four driving bars: Am, F, C, G with kick, hats, bass and a quick arpeggio.
    const std::size_t beat = SamplesPerBeat(kGameBpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    Mix mix(beat * kLoopBeats, true);
    const float chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int arpOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * 4 * beatSec;
        for (int b = 0; b < 4; ++b) {
            const double at = barStart + b * beatSec;
            AddTone(mix, {.start = at, .length = 0.28, .hz = 130.f, .endHz = 42.f, .amp = 0.9f, .attack = 0.001f,
                          .decay = 0.09f});
            AddNoise(mix, {.start = at + 0.5 * beatSec, .length = 0.06, .amp = 0.25f, .decay = 0.015f,
                           .fromHz = 8000.f, .toHz = 7000.f, .resonance = 0.6f,
                           .seed = static_cast<std::uint32_t>(101 + bar * 4 + b)});
        }
        for (int e = 0; e < 8; ++e) {
            AddTone(mix, {.start = barStart + e * 0.5 * beatSec, .length = 0.45 * beatSec,
                          .hz = Midi(chords[bar][0] - 24.f), .amp = 0.4f, .attack = 0.003f, .decay = 0.12f,
                          .partials = {1.f, 0.5f, 0.33f, 0.25f}});
        }
        for (int s = 0; s < 16; ++s) {
            const float note = chords[bar][arpOrder[s % 8]] + 12.f + (s >= 8 ? 12.f : 0.f);
            AddTone(mix, {.start = barStart + s * 0.25 * beatSec, .length = 0.5 * beatSec, .hz = Midi(note),
                          .amp = 0.16f, .attack = 0.002f, .decay = 0.07f, .partials = {1.f, 0.f, 0.33f, 0.f, 0.2f}});
        }
    }
    return mix.Finish(0.6f);
}

std::span<const NamedClip> StandardClips() {
    static const NamedClip clips[] = {
        {clipnames::Coin, [] { return CoinNote().samples; }, Frames(kCoinSeconds)},
        {clipnames::Whoosh, [] { return LaneWhoosh().samples; }, Frames(kWhooshSeconds)},
        {clipnames::Stumble, [] { return StumbleThud().samples; }, Frames(kStumbleSeconds)},
        {clipnames::Crash, [] { return CrashHit().samples; }, Frames(kCrashSeconds)},
        {clipnames::PowerUp, [] { return PowerUpChime().samples; }, Frames(kPowerUpSeconds)},
        {clipnames::Click, [] { return UiClick().samples; }, Frames(kClickSeconds)},
        {clipnames::MenuMusic, [] { return MenuLoop().samples; }, SamplesPerBeat(kMenuBpm) * kLoopBeats},
        {clipnames::GameMusic, [] { return GameLoop().samples; }, SamplesPerBeat(kGameBpm) * kLoopBeats},
    };
    return clips;
}

}  // namespace engine::synth
