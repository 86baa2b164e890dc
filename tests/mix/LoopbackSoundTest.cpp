#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MixFixture.h"
#include "platform/audio/LoopingSound.h"

using HornMixTest = mixtest::MixTest;

namespace {
// The period of the louder side's signal by autocorrelation, in samples.
double Period(const std::vector<float>& stereo, int minLag, int maxLag) {
    const std::size_t n = stereo.size() / 2;
    double bestScore = -1.0;
    int best = 0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < n; ++i) {
            sum += static_cast<double>(stereo[2 * i]) * stereo[2 * (i + static_cast<std::size_t>(lag))];
        }
        if (sum > bestScore) {
            bestScore = sum;
            best = lag;
        }
    }
    return best;
}

double Rms(const std::vector<float>& stereo) {
    double sum = 0.0;
    for (float s : stereo) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(stereo.size()));
}
}  // namespace

// The horn as the trains play it: followed as a train comes from the far
// end of its range to the runner, it rises in pitch and level without a
// step between frames.
TEST_F(HornMixTest, TheHornRisesAndSwellsAsATrainNears) {
    engine::AudioSystem::Get().SetListener({0.f, 0.f, 0.f});
    engine::LoopingSound horn{engine::SoundEvent{engine::clipnames::TrainHorn, 0.5f}};
    const float farPitch = 0.85f, nearPitch = 1.15f;
    struct Sample {
        double periodSamples;
        double rms;
    };
    std::vector<Sample> heard;
    // The horn's two tones a fifth apart share a period of 1/138 s.
    const float distances[] = {700.f, 500.f, 300.f, 100.f};
    for (float ahead : distances) {
        const float closeness = 1.f - ahead / 700.f;
        const engine::Vec3 at{0.f, 0.f, ahead};
        for (int f = 0; f < 30; ++f) {
            horn.Set(0.3f + 0.7f * closeness * closeness, farPitch + (nearPitch - farPitch) * closeness, &at);
            horn.Update(1.f / 60.f);
            Render(1.f / 60.f);
        }
        horn.Set(0.3f + 0.7f * closeness * closeness, farPitch + (nearPitch - farPitch) * closeness, &at);
        const std::vector<float> tail = Render(0.25f);
        heard.push_back({Period(tail, 200, 500), Rms(tail)});
    }
    for (std::size_t i = 1; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(heard[i].periodSamples, heard[i - 1].periodSamples) << "higher as it nears";
        EXPECT_GT(heard[i].rms, heard[i - 1].rms) << "louder as it nears";
    }
    // The nearest is the far one's pitch times the ratio asked for.
    EXPECT_NEAR(heard.front().periodSamples / heard.back().periodSamples,
                (farPitch + (nearPitch - farPitch) * (1.f - 100.f / 700.f)) / farPitch, 0.03);
    horn.Stop();
}

// Every note of the in-game theme starts and ends in a ramp: at no note's
// edge does the mix step further from one sample to the next than the
// sharpest change the instruments make in the milliseconds around it.
TEST_F(HornMixTest, NoteEdgesOfTheThemeDoNotClick) {
    engine::MusicManager::Get().SetIntensity(2.f);
    engine::MusicManager::Get().layerGlideSeconds = 0.f;
    engine::MusicManager::Get().PlayInGameMusic(false);
    const double length = engine::synth::kGameThemeBars * 240.0 / engine::synth::kGameBpm;
    const std::vector<float> stereo = Render(static_cast<float>(length));
    engine::MusicManager::Get().layerGlideSeconds = 2.f;
    const auto stepAt = [&](std::size_t i, int c) {
        return std::fabs(stereo[2 * i + static_cast<std::size_t>(c)] - stereo[2 * (i - 1) + static_cast<std::size_t>(c)]);
    };
    const std::size_t frames = stereo.size() / 2;
    int clicks = 0;
    std::size_t edges = 0;
    // The layers glide in over the first frame; edges from then on.
    for (std::size_t edge : engine::synth::GameThemeNoteBoundaries()) {
        const auto at = static_cast<std::size_t>(std::llround(edge * static_cast<double>(mixtest::kRate) / engine::synth::kMusicRate));
        if (at < 2000 || at + 400 >= frames) continue;
        ++edges;
        for (int c = 0; c < 2; ++c) {
            float atEdge = 0.f, around = 0.f;
            for (std::size_t i = at - 3; i <= at + 3; ++i) atEdge = std::max(atEdge, stepAt(i, c));
            for (std::size_t i = at - 200; i < at - 8; ++i) around = std::max(around, stepAt(i, c));
            for (std::size_t i = at + 8; i < at + 200; ++i) around = std::max(around, stepAt(i, c));
            if (atEdge > 1.5f * around && atEdge > 0.005f) {
                ++clicks;
                if (std::getenv("PIBBET_MIX_DEBUG")) std::printf("click at frame %zu (%.3f s): %f vs %f\n", at, at / 44100.0, atEdge, around);
            }
        }
    }
    EXPECT_GT(edges, 1000u);
    EXPECT_EQ(clicks, 0);
}
