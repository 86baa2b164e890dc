#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicManager.h"
#include "platform/audio/Synth.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/core/Log.h"
#include "support/AllocationCounter.h"

using engine::AudioSystem;
using engine::LoopbackAudio;
using engine::SoundEvent;
namespace clipnames = engine::clipnames;

namespace {

// The sound library reads its driver list once, on first use; machines
// without a sound card still get a device through the null driver.
[[maybe_unused]] const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

constexpr int kRate = 44100;

struct Rendered {
    std::vector<float> left;
    float Peak(std::size_t from = 0) const {
        float peak = 0.f;
        for (std::size_t i = from; i < left.size(); ++i) peak = std::max(peak, std::fabs(left[i]));
        return peak;
    }
};

Rendered Render(LoopbackAudio& audio, float seconds) {
    std::vector<float> stereo(static_cast<std::size_t>(seconds * kRate) * 2);
    audio.Render(stereo);
    Rendered out;
    out.left.reserve(stereo.size() / 2);
    for (std::size_t i = 0; i < stereo.size(); i += 2) out.left.push_back(stereo[i]);
    return out;
}

// Frequency from upward zero crossings, interpolated between samples, over
// the part of the signal above a small threshold.
double MeasureHz(const Rendered& r) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    const float floor = r.Peak() * 0.05f;
    for (std::size_t i = 1; i < r.left.size(); ++i) {
        const double a = r.left[i - 1], b = r.left[i];
        if (a < 0.0 && b >= 0.0 && std::fabs(b - a) > floor * 0.1) {
            const double at = static_cast<double>(i - 1) + (-a) / (b - a);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) / (last - first) * kRate;
}

class OpenAlLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = engine::MakeOpenAlLoopbackAudio(kRate);
        if (!backend) GTEST_SKIP() << "OpenAL loopback device unavailable";
        loopback = backend.get();
        AudioSystem::Install(std::move(backend));
        // A play before the worker made its clip is skipped: these tests
        // hear the device, not the worker's progress.
        AudioSystem::Get().LoadAllClips();
    }
    void TearDown() override { AudioSystem::Shutdown(); }
    LoopbackAudio* loopback = nullptr;
};

}  // namespace

TEST_F(OpenAlLoopbackTest, CoinNoteFrequencyScalesWithThePitchParameter) {
    struct Case {
        float pitch;
    };
    const Case cases[] = {{1.f}, {2.f}, {1.259921f}, {0.5f}};
    const SoundEvent coin{clipnames::Coin};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        coin.Play(c.pitch);
        // The first 0.1 s of the note at any of these pitches.
        const Rendered r = Render(*loopback, 0.1f);
        const double hz = MeasureHz(r);
        EXPECT_NEAR(hz, engine::synth::kCoinNoteHz * c.pitch, engine::synth::kCoinNoteHz * c.pitch * 0.01);
        // Let it die out before the next case.
        Render(*loopback, 1.f);
        AudioSystem::Get().Update(1.f);
    }
}

TEST_F(OpenAlLoopbackTest, MusicFollowsTheMusicVolumeParameter) {
    struct Case {
        const char* name;
        float musicDb;
        float soundsDb;
        bool audible;
    };
    const Case cases[] = {
        {"full", 0.f, 0.f, true},
        {"muted music", -80.f, 0.f, false},
        {"muted effects leave music", 0.f, -80.f, true},
        {"quiet but not muted", -30.f, 0.f, true},
    };
    engine::MusicManager& music = engine::MusicManager::Get();
    music.PlayMainMenuMusic(false);
    // The tune starts once its clip is made; here that is waited for.
    AudioSystem::Get().FindClip(clipnames::MenuMusic);
    AudioSystem::Get().Update(0.f);
    EXPECT_FALSE(music.IsWaitingForClip());
    Render(*loopback, 0.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSystem::Get().Mixer().SetFloat("MusicVolume", c.musicDb);
        AudioSystem::Get().Mixer().SetFloat("SoundsVolume", c.soundsDb);
        // Skip the device's short gain ramp after a change.
        Render(*loopback, 0.05f);
        const Rendered r = Render(*loopback, 0.5f);
        if (c.audible) {
            EXPECT_GT(r.Peak(), 0.01f * engine::AudioMixer::DbToGain(c.musicDb));
        } else {
            EXPECT_EQ(r.Peak(), 0.f);
        }
    }
    // Louder parameter, louder output: -30 dB is about 1/31 of full.
    AudioSystem::Get().Mixer().SetFloat("MusicVolume", 0.f);
    Render(*loopback, 0.05f);
    const float full = Render(*loopback, 1.f).Peak();
    AudioSystem::Get().Mixer().SetFloat("MusicVolume", -30.f);
    Render(*loopback, 0.05f);
    const float quiet = Render(*loopback, 1.f).Peak();
    EXPECT_NEAR(quiet / full, engine::AudioMixer::DbToGain(-30.f), 0.01f);
}

TEST_F(OpenAlLoopbackTest, FinishedVoicesAreReclaimedAndEffectsCanAlwaysPlay) {
    const SoundEvent click{clipnames::Click};
    // More plays than the voice pool: the oldest effects give way.
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 80; ++i) voices.push_back(AudioSystem::Get().Play(click));
    for (engine::VoiceId v : voices) EXPECT_NE(v, 0u);
    EXPECT_FALSE(loopback->IsPlaying(voices.front()));
    EXPECT_TRUE(loopback->IsPlaying(voices.back()));
    Render(*loopback, 0.2f);
    AudioSystem::Get().Update(0.2f);
    EXPECT_FALSE(loopback->IsPlaying(voices.back()));
}

// A lane change plays the whoosh on the game's thread in the middle of a
// frame: through the device's fixed voices that never touches the heap, also
// once every voice is busy and effects steal.
TEST_F(OpenAlLoopbackTest, EffectsPlayWithoutAllocating) {
    const SoundEvent whoosh{clipnames::Whoosh, 0.7f};
    for (int i = 0; i < 40; ++i) AudioSystem::Get().Play(whoosh);  // every voice used once
    // Clips the worker finishes are handed to the device by the frame that
    // sees them, which allocates; all of them are in before counting.
    for (const auto& clip : engine::synth::StandardClips()) AudioSystem::Get().FindClip(clip.name);
    AudioSystem::Get().Update(0.f);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
        ASSERT_NE(AudioSystem::Get().Play(whoosh, 1.f + 0.01f * static_cast<float>(i)), 0u);
        AudioSystem::Get().Update(1.f / 60.f);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(OpenAlDeviceTest, OpensThroughTheNullDriverAndFailsSoftOtherwise) {
    {
        auto device = engine::MakeOpenAlAudio();
        if (!device) GTEST_SKIP() << "OpenAL absent";
        EXPECT_STREQ(device->Name(), "openal");
    }
    engine::LogCapture log;
    auto missing = engine::MakeOpenAlAudio("no such sound device");
    EXPECT_EQ(missing, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("silently"), std::string::npos);
}
