#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/Synth.h"

namespace synth = engine::synth;

namespace {

// Frequency from upward zero crossings, interpolated between samples.
double MeasureHz(const synth::Pcm& pcm, std::size_t from, std::size_t to) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to && i < pcm.samples.size(); ++i) {
        const double a = pcm.samples[i - 1], b = pcm.samples[i];
        if (a < 0.0 && b >= 0.0) {
            const double at = static_cast<double>(i - 1) + (-a) / (b - a);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) / (last - first) * pcm.sampleRate;
}

int Peak(const synth::Pcm& pcm) {
    int peak = 0;
    for (std::int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

}  // namespace

TEST(SynthTest, EveryStandardClipIsAudibleUnclippedAndOfSensibleLength) {
    struct Expect {
        std::string name;
        float minSeconds, maxSeconds;
        int channels;
        bool loops;
    };
    const Expect expects[] = {
        {"Coin", 0.1f, 0.6f, 1, false},          {"Whoosh", 0.15f, 0.6f, 1, false},
        {"Stumble", 0.1f, 0.6f, 1, false},       {"Crash", 0.3f, 2.f, 1, false},
        {"PowerUp", 0.3f, 1.2f, 1, false},       {"Click", 0.01f, 0.1f, 1, false},
        {"Revive", 0.5f, 2.f, 1, false},         {"PowerUpTick", 0.03f, 0.2f, 1, false},
        {"JetpackLoop", 0.5f, 2.f, 1, true},     {"MagnetHum", 0.5f, 2.f, 1, true},
        {"TrainHorn", 0.5f, 2.f, 1, true},       {"Ramp", 0.2f, 1.f, 1, false},
        {"ToastChime", 0.2f, 1.f, 1, false},     {"DailyReward", 1.f, 4.f, 1, false},
        {"GameMusic", 60.f, 90.f, 2, true},      {"GameMusicDrive", 4.f, 16.f, 2, true},
        {"GameOverSting", 1.f, 4.f, 2, false},   {"NewBestFanfare", 1.5f, 5.f, 2, false},
        {"MenuMusic", 60.f, 90.f, 2, true},      {"GameMusicPeak", 60.f, 90.f, 2, true},
        {"Jump", 0.1f, 0.4f, 1, false},          {"Roll", 0.1f, 0.4f, 1, false},
        {"PowerUpEnd", 0.3f, 1.2f, 1, false},    {"ReviveTick", 0.03f, 0.2f, 1, false},
        {"ReviveDrone", 1.f, 4.f, 1, true},
    };
    ASSERT_EQ(synth::StandardClips().size(), std::size(expects));
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        auto it = std::find_if(synth::StandardClips().begin(), synth::StandardClips().end(),
                               [&](const synth::NamedClip& c) { return e.name == c.name; });
        ASSERT_NE(it, synth::StandardClips().end());
        const synth::Pcm pcm{it->make(), it->sampleRate, it->channels};
        EXPECT_EQ(it->channels, e.channels);
        // The table's length is what the audio system reports for the clip
        // even when no samples are made (headless runs).
        EXPECT_EQ(pcm.Frames(), it->frames);
        EXPECT_EQ(pcm.samples.size() % static_cast<std::size_t>(pcm.channels), 0u);
        EXPECT_GE(pcm.Seconds(), e.minSeconds);
        EXPECT_LE(pcm.Seconds(), e.maxSeconds);
        EXPECT_GT(Peak(pcm), 8000) << "too quiet to hear";
        EXPECT_LT(Peak(pcm), 32767) << "clipped";
        // Effects end in silence, so stopping or finishing never clicks.
        if (!e.loops) {
            for (int c = 0; c < pcm.channels; ++c) {
                EXPECT_LT(std::abs(pcm.samples[pcm.samples.size() - 1 - static_cast<std::size_t>(c)]), 200);
            }
        }
        // Same samples every time.
        EXPECT_EQ(it->make(), pcm.samples);
    }
}

TEST(SynthTest, LoopsJoinWithoutAStep) {
    for (const synth::NamedClip& clip : synth::StandardClips()) {
        const std::string name = clip.name;
        if (name.find("Music") == std::string::npos && name != "JetpackLoop" && name != "MagnetHum" && name != "ReviveDrone" &&
            name != "TrainHorn") {
            continue;
        }
        SCOPED_TRACE(name);
        const synth::Pcm pcm{clip.make(), clip.sampleRate, clip.channels};
        const auto ch = static_cast<std::size_t>(pcm.channels);
        for (std::size_t c = 0; c < ch; ++c) {
            // The step across the seam is no larger than steps inside the loop.
            int largestStep = 0;
            for (std::size_t i = ch + c; i < pcm.samples.size(); i += ch) {
                largestStep = std::max(largestStep, std::abs(pcm.samples[i] - pcm.samples[i - ch]));
            }
            const int seam = std::abs(pcm.samples[c] - pcm.samples[pcm.samples.size() - ch + c]);
            EXPECT_LE(seam, largestStep);
        }
        // A loop that was cut instead of wrapped would have a silent start
        // while the previous bar's notes still ring at its end.
        long long headEnergy = 0;
        for (std::size_t i = 0; i < 2000 * ch; ++i) headEnergy += std::abs(pcm.samples[i]);
        EXPECT_GT(headEnergy / static_cast<long long>(2000 * ch), 200);
    }
}

namespace {
// Normalised correlation of two equally long stretches of a stereo clip.
double Correlation(const synth::Pcm& pcm, std::size_t a, std::size_t b, std::size_t frames) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < frames * 2; ++i) {
        const double x = pcm.samples[a * 2 + i], y = pcm.samples[b * 2 + i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}
}  // namespace

// Players tire of a tune that comes round every few seconds: no two bars of
// a theme's first minute sound the same, and its two sides differ.
TEST(SynthTest, ThemesRunAMinuteWithoutRepeatingAndInStereo) {
    struct Case {
        const char* name;
        synth::Pcm (*make)();
        float bpm;
    };
    const Case cases[] = {{"in-game", &synth::GameLoop, synth::kGameBpm}, {"menu", &synth::MenuLoop, synth::kMenuBpm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const synth::Pcm pcm = c.make();
        ASSERT_EQ(pcm.channels, 2);
        ASSERT_GE(pcm.Seconds(), 60.f);
        const auto bar = static_cast<std::size_t>(std::lround(pcm.sampleRate * 240.0 / c.bpm));
        const std::size_t bars = pcm.Frames() / bar;
        // Two-bar windows on the bar grid: a repeat of any stretch within the
        // minute would correlate near 1 with where it first played.
        double worst = 0.0;
        for (std::size_t i = 0; i + 2 <= bars; ++i) {
            for (std::size_t j = i + 1; j + 2 <= bars && (j - i) * bar < static_cast<std::size_t>(60 * pcm.sampleRate); ++j) {
                const double r = Correlation(pcm, i * bar, j * bar, 2 * bar);
                worst = std::max(worst, r);
            }
        }
        EXPECT_LT(worst, 0.9);
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (std::size_t i = 0; i + 1 < pcm.samples.size(); i += 2) {
            lr += static_cast<double>(pcm.samples[i]) * pcm.samples[i + 1];
            ll += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
            rr += static_cast<double>(pcm.samples[i + 1]) * pcm.samples[i + 1];
        }
        EXPECT_LT(lr / std::sqrt(ll * rr), 0.97) << "the two channels are all but the same";
    }
}

TEST(SynthTest, CoinNoteSoundsAtItsNominalFrequency) {
    const synth::Pcm coin = synth::CoinNote();
    const double hz = MeasureHz(coin, 0, coin.samples.size() / 2);
    EXPECT_NEAR(hz, synth::kCoinNoteHz, synth::kCoinNoteHz * 0.005);
}
