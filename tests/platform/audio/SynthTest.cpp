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
    };
    const Expect expects[] = {
        {"Coin", 0.1f, 0.6f},      {"Whoosh", 0.15f, 0.6f}, {"Stumble", 0.1f, 0.6f},   {"Crash", 0.3f, 1.5f},
        {"PowerUp", 0.3f, 1.2f},   {"Click", 0.01f, 0.1f},  {"MenuMusic", 4.f, 16.f}, {"GameMusic", 4.f, 16.f},
    };
    ASSERT_EQ(synth::StandardClips().size(), std::size(expects));
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        auto it = std::find_if(synth::StandardClips().begin(), synth::StandardClips().end(),
                               [&](const synth::NamedClip& c) { return e.name == c.name; });
        ASSERT_NE(it, synth::StandardClips().end());
        const synth::Pcm pcm{it->make(), synth::kSampleRate};
        // The table's length is what the audio system reports for the clip
        // even when no samples are made (headless runs).
        EXPECT_EQ(pcm.samples.size(), it->frames);
        EXPECT_GE(pcm.Seconds(), e.minSeconds);
        EXPECT_LE(pcm.Seconds(), e.maxSeconds);
        EXPECT_GT(Peak(pcm), 8000) << "too quiet to hear";
        EXPECT_LT(Peak(pcm), 32767) << "clipped";
        // Effects end in silence, so stopping or finishing never clicks.
        if (e.name != "MenuMusic" && e.name != "GameMusic") {
            EXPECT_LT(std::abs(pcm.samples.back()), 200);
        }
        // Same samples every time.
        EXPECT_EQ(it->make(), pcm.samples);
    }
}

TEST(SynthTest, MusicLoopsJoinWithoutAStep) {
    for (auto make : {&synth::MenuLoop, &synth::GameLoop}) {
        const synth::Pcm pcm = make();
        // The step across the seam is no larger than steps inside the loop.
        int largestStep = 0;
        for (std::size_t i = 1; i < pcm.samples.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(pcm.samples[i] - pcm.samples[i - 1]));
        }
        const int seam = std::abs(pcm.samples.front() - pcm.samples.back());
        EXPECT_LE(seam, largestStep);
        // A loop that was cut instead of wrapped would have a silent start
        // while the previous bar's pad still rings at its end.
        long long headEnergy = 0;
        for (std::size_t i = 0; i < 2000; ++i) headEnergy += std::abs(pcm.samples[i]);
        EXPECT_GT(headEnergy / 2000, 200);
    }
}

TEST(SynthTest, CoinNoteSoundsAtItsNominalFrequency) {
    const synth::Pcm coin = synth::CoinNote();
    const double hz = MeasureHz(coin, 0, coin.samples.size() / 2);
    EXPECT_NEAR(hz, synth::kCoinNoteHz, synth::kCoinNoteHz * 0.005);
}
