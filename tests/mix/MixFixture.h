#pragma once
// The mix as a player hears it: the OpenAL loopback device renders the
// audio system into memory, and the loudness meter reads it the way
// streaming services do (integrated loudness, true peak).

#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicManager.h"
#include "platform/audio/Synth.h"
#include "platform/backend/sdl/OpenAlAudio.h"

namespace mixtest {

inline constexpr int kRate = 44100;

// The sound library reads its driver list once, on first use; machines
// without a sound card still get a device through the null driver.
inline const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

struct Loudness {
    double lufs = -HUGE_VAL;    // integrated
    double truePeakDb = -HUGE_VAL;  // dBFS, the louder channel
};

// Interleaved stereo. The true peak (4x oversampled) costs most of the
// time; without `truePeak` it is left unmeasured.
inline Loudness Measure(const std::vector<float>& stereo, bool truePeak = true) {
    ebur128_state* meter = ebur128_init(2, kRate, EBUR128_MODE_I | (truePeak ? EBUR128_MODE_TRUE_PEAK : 0));
    Loudness out;
    if (!meter) return out;
    ebur128_add_frames_float(meter, stereo.data(), stereo.size() / 2);
    ebur128_loudness_global(meter, &out.lufs);
    double peak = 0.0;
    for (unsigned c = 0; c < 2 && truePeak; ++c) {
        double channel = 0.0;
        ebur128_true_peak(meter, c, &channel);
        peak = std::max(peak, channel);
    }
    out.truePeakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    ebur128_destroy(&meter);
    return out;
}

class MixTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = engine::MakeOpenAlLoopbackAudio(kRate);
        if (!backend) GTEST_SKIP() << "OpenAL loopback device unavailable";
        loopback = backend.get();
        engine::AudioSystem::Install(std::move(backend));
        engine::MusicManager::Get().fadeSeconds = 1.f;
        // Every clip made before the clock starts: tests measure the mix,
        // not the worker's progress.
        for (const auto& clip : engine::synth::StandardClips()) engine::AudioSystem::Get().FindClip(clip.name);
    }
    void TearDown() override { engine::AudioSystem::Shutdown(); }

    // Renders `seconds` in frames of 1/60 s, the audio system updated
    // between them as the game would.
    std::vector<float> Render(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.f));
        const std::size_t per = kRate / 60;
        std::vector<float> out(static_cast<std::size_t>(frames) * per * 2);
        for (int f = 0; f < frames; ++f) {
            engine::AudioSystem::Get().Update(1.f / 60.f);
            loopback->Render(std::span<float>(out.data() + static_cast<std::size_t>(f) * per * 2, per * 2));
        }
        return out;
    }

    engine::LoopbackAudio* loopback = nullptr;
};

}  // namespace mixtest
