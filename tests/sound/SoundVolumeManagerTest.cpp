/*
 * Checks the volume and mute settings at three depths: the mixer's decibel levels, the values kept
 * in the settings store, and the samples an OpenAL loopback device renders. The mixer and the
 * store are global, so the fixture shuts the audio system down around each test and gives each its
 * own data folder. Restart imitates leaving and reopening the game, which separates what is saved
 * from what merely lives in the mixer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicManager.h"
#include "platform/audio/Synth.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/core/DataFolderFixture.h"
#include "sound/SoundVolumeManager.h"
#include "support/Frames.h"

using engine::AudioSystem;

namespace {

// The preset 999 is no level used here, so an unknown parameter also shows up in the caller's
// comparison.
float MixerDb(const char* parameter) {
    float dB = 999.f;
    EXPECT_TRUE(AudioSystem::Get().Mixer().GetFloat(parameter, &dB));
    return dB;
}

// A data folder of its own and a shut-down audio system (mixer at 0 dB).
class SoundVolumeTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        AudioSystem::Shutdown();
        world = std::make_unique<engine::World>();
    }
    // Undoes SetUp in reverse: the world goes first, so its components are destroyed while the
    // audio system and the data folder are still in place.
    void TearDown() override {
        world.reset();
        AudioSystem::Shutdown();
        DataFolderTest::TearDown();
    }
    SoundVolumeManager& Create() {
        return world->CreateObject("SoundVolume").AddComponent<SoundVolumeManager>();
    }
    // What a restart does: the store comes back from disk, the mixer starts
    // at its own levels and a new World builds the scene.
    void Restart() {
        world.reset();
        AudioSystem::Shutdown();
        // Reads the settings back from the file, so a value that was only held in memory would be
        // lost here.
        engine::Settings::Load();
        world = std::make_unique<engine::World>();
    }
    std::unique_ptr<engine::World> world;
};

}  // namespace

// Between 0 and 1 the level is 60 * (volume - 1) plus the offset: 0.25 gives -45 dB, and 0.5 with
// an offset of -3 gives -33 dB. Zero is a case of its own at -80 dB, not the -60 dB of the
// formula. Values outside the range are clamped before they are stored, and NaN counts as 0.
TEST_F(SoundVolumeTest, LinearVolumesMapToDecibels) {
    struct Case {
        float volume;
        float offsetDb;
        float expectedDb;
        float stored;
    };
    const Case cases[] = {
        {1.f, 0.f, 0.f, 1.f},      {0.5f, 0.f, -30.f, 0.5f},     {0.f, 0.f, -80.f, 0.f},
        {0.25f, 0.f, -45.f, 0.25f}, {0.01f, 0.f, -59.4f, 0.01f},  {-0.5f, 0.f, -80.f, 0.f},
        {2.f, 0.f, 0.f, 1.f},      {1.f, 6.f, 6.f, 1.f},         {0.5f, -3.f, -33.f, 0.5f},
        // Silence stays silence whatever the offset.
        {0.f, 10.f, -80.f, 0.f},   {NAN, 0.f, -80.f, 0.f},
    };
    SoundVolumeManager& svm = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " offset " << c.offsetDb);
        // The offset goes in before the volume because it is added when the volume is applied.
        svm.volumeOffsetDbMusic = c.offsetDb;
        svm.volumeOffsetDbSounds = c.offsetDb;
        svm.SetVolumeMusic(c.volume);
        svm.SetVolumeSounds(c.volume);
        EXPECT_NEAR(MixerDb("MusicVolume"), c.expectedDb, 1e-4f);
        EXPECT_NEAR(MixerDb("SoundsVolume"), c.expectedDb, 1e-4f);
        EXPECT_FLOAT_EQ(SoundVolumeManager::MusicVolume(), c.stored);
        EXPECT_FLOAT_EQ(SoundVolumeManager::SoundsVolume(), c.stored);
    }
}

TEST_F(SoundVolumeTest, MutingSilencesAndUnmutingRestoresTheStoredVolume) {
    struct Channel {
        const char* name;
        const char* parameter;
        const char* muteKey;
        // Member pointers let both channels run through the same steps, each with the other's
        // parameter at hand to show that it stays put.
        void (SoundVolumeManager::*setVolume)(float);
        void (SoundVolumeManager::*setMute)(bool);
        bool (*muted)();
        const char* otherParameter;
    };
    const Channel channels[] = {
        {"music", "MusicVolume", "MusicMute", &SoundVolumeManager::SetVolumeMusic, &SoundVolumeManager::SetMusicMute,
         [] { return SoundVolumeManager::MusicMute(); }, "SoundsVolume"},
        {"effects", "SoundsVolume", "SoundsMute", &SoundVolumeManager::SetVolumeSounds,
         &SoundVolumeManager::SetSoundMute, [] { return SoundVolumeManager::SoundsMute(); }, "MusicVolume"},
    };
    SoundVolumeManager& svm = Create();
    for (const Channel& ch : channels) {
        SCOPED_TRACE(ch.name);
        (svm.*ch.setVolume)(0.5f);
        ASSERT_FLOAT_EQ(MixerDb(ch.parameter), -30.f);
        // Taken after this channel's volume is set and compared at the end. On the second pass it
        // is the -30 dB the music was left at.
        const float other = MixerDb(ch.otherParameter);

        (svm.*ch.setMute)(true);
        EXPECT_EQ(engine::Settings::GetInt(ch.muteKey), 1);
        EXPECT_TRUE(ch.muted());
        EXPECT_FLOAT_EQ(MixerDb(ch.parameter), -80.f);
        // Setting a volume while muted applies it but does not store it.
        (svm.*ch.setVolume)(0.9f);
        (svm.*ch.setVolume)(0.f);

        (svm.*ch.setMute)(false);
        // The default of 7 tells a stored 0 from a missing key: unmuting has to write the 0, not
        // remove the entry.
        EXPECT_EQ(engine::Settings::GetInt(ch.muteKey, 7), 0);
        EXPECT_FALSE(ch.muted());
        // Back to the stored 0.5. Had the volumes set while muted been stored, the level would be
        // -80 dB, from the last of them.
        EXPECT_FLOAT_EQ(MixerDb(ch.parameter), -30.f);
        EXPECT_FLOAT_EQ(MixerDb(ch.otherParameter), other) << "the other channel must not move";
    }
}

// No manager is created: the static getters answer from the settings alone. They compare with 1
// exactly, so 2 and -1 count as not muted.
TEST_F(SoundVolumeTest, OnlyAStoredOneMeansMuted) {
    struct Case {
        int stored;
        bool muted;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Settings::SetInt("MusicMute", c.stored);
        engine::Settings::SetInt("SoundsMute", c.stored);
        EXPECT_EQ(SoundVolumeManager::MusicMute(), c.muted);
        EXPECT_EQ(SoundVolumeManager::SoundsMute(), c.muted);
    }
}

TEST_F(SoundVolumeTest, AFreshInstallLeavesTheMixerAtItsOwnLevels) {
    // A level that no default would produce, so it shows whether starting the component writes to
    // the mixer.
    AudioSystem::Get().Mixer().SetFloat("MusicVolume", -12.f);
    Create();
    testsupport::StepFrames(*world, 2);
    EXPECT_FALSE(SoundVolumeManager::MusicMute());
    EXPECT_FALSE(SoundVolumeManager::SoundsMute());
    EXPECT_FLOAT_EQ(MixerDb("MusicVolume"), -12.f);
    EXPECT_FLOAT_EQ(MixerDb("SoundsVolume"), 0.f);
    // Asking for the mute state must not create the key.
    EXPECT_FALSE(engine::Settings::HasKey("MusicMute"));
}

// Each case saves, restarts, then runs a single frame in the new scene. Settings carry over from
// case to case, which does no harm because both mute flags are set every time and the stored music
// volume is 0.5 throughout.
TEST_F(SoundVolumeTest, MuteStatesSurviveARestartAndApplyBeforeTheFirstFrame) {
    struct Case {
        bool music;
        bool sounds;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sounds " << c.sounds);
        {
            SoundVolumeManager& svm = Create();
            svm.SetVolumeMusic(0.5f);
            svm.SetMusicMute(c.music);
            svm.SetSoundMute(c.sounds);
        }
        // Nothing here saves explicitly, so the file must already have been written by the
        // setters.
        ASSERT_TRUE(std::filesystem::exists(engine::DataFolder::Path() / "settings.json"));
        Restart();
        // The restarted mixer knows nothing of the mute, so any -80 dB seen below was put there by
        // the new component.
        ASSERT_FLOAT_EQ(MixerDb("MusicVolume"), 0.f);

        Create();
        // The music a scene starts in its first frame must not blip at full
        // volume: the component applies mutes when it starts, before updates.
        auto backend = std::make_unique<engine::NullAudio>();
        // Ownership moves to the audio system in the next step; this pointer stays usable until
        // Restart shuts that system down.
        engine::NullAudio* null = backend.get();
        AudioSystem::Install(std::move(backend));
        testsupport::StepFrames(*world, 1);
        EXPECT_EQ(SoundVolumeManager::MusicMute(), c.music);
        EXPECT_EQ(SoundVolumeManager::SoundsMute(), c.sounds);
        // Unmuted channels keep the mixer's level; the stored 0.5 waits for
        // the next unmute.
        EXPECT_FLOAT_EQ(MixerDb("MusicVolume"), c.music ? -80.f : 0.f);
        EXPECT_FLOAT_EQ(MixerDb("SoundsVolume"), c.sounds ? -80.f : 0.f);
        // The backend gets a linear factor: 0 dB is 1, and muted is a true 0 rather than the
        // 0.0001 that -80 dB works out to.
        EXPECT_FLOAT_EQ(null->GroupGain(engine::AudioGroup::Music), c.music ? 0.f : 1.f);
        EXPECT_FLOAT_EQ(SoundVolumeManager::MusicVolume(), 0.5f);
        world->DestroyNow(*world->FindObject("SoundVolume"));
        Restart();
    }
}

TEST_F(SoundVolumeTest, WithoutAMixerMutesAreStillStored) {
    SoundVolumeManager& svm = Create();
    svm.mixer = nullptr;
    // A marker level: if a mute still reached the mixer, it would no longer read -5.
    AudioSystem::Get().Mixer().SetFloat("MusicVolume", -5.f);
    svm.SetMusicMute(true);
    svm.SetSoundMute(true);
    EXPECT_TRUE(SoundVolumeManager::MusicMute());
    EXPECT_TRUE(SoundVolumeManager::SoundsMute());
    EXPECT_FLOAT_EQ(MixerDb("MusicVolume"), -5.f);
    EXPECT_FLOAT_EQ(MixerDb("SoundsVolume"), 0.f);
    svm.SetMusicMute(false);
    svm.SetVolumeMusic(0.2f);
    EXPECT_FALSE(SoundVolumeManager::MusicMute());
    EXPECT_FLOAT_EQ(SoundVolumeManager::MusicVolume(), 1.f) << "no mixer: the volume is not applied, so not stored";
}

TEST_F(SoundVolumeTest, PublishesItselfWhileAlive) {
    SoundVolumeManager& svm = Create();
    EXPECT_EQ(SoundVolumeManager::Get.Get(), &svm);
    // Destroyed at once, not at the end of a frame, so the published pointer must be empty on the
    // next line. The reference svm is dead from here on.
    world->DestroyNow(svm.Owner());
    EXPECT_FALSE(SoundVolumeManager::Get);
}

namespace {
// Runs during static initialisation, before any test can open OpenAL, because OpenAL Soft reads
// this variable when it starts up. The null driver keeps the tests off real sound hardware. Only
// the side effect matters, hence the unused constant.
[[maybe_unused]] const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

// Moves the device forward by the given time and returns the loudest absolute sample. The buffer
// holds left and right interleaved, hence the factor 2: a quarter second at 48000 Hz would be
// 24000 floats.
float RenderPeak(engine::LoopbackAudio& audio, float seconds) {
    std::vector<float> stereo(static_cast<std::size_t>(seconds * static_cast<float>(audio.SampleRate())) * 2);
    audio.Render(stereo);
    float peak = 0.f;
    for (float s : stereo) peak = std::max(peak, std::fabs(s));
    return peak;
}
}  // namespace

// Follows a mute all the way to the samples. Two of the cases play one channel while the other is
// muted, to show that a mute does not spill over.
TEST_F(SoundVolumeTest, MutedChannelsRenderSilenceThroughTheDevice) {
    auto backend = engine::MakeOpenAlLoopbackAudio();
    if (!backend) GTEST_SKIP() << "OpenAL loopback device unavailable";
    engine::LoopbackAudio* device = backend.get();
    // The loopback device is in place before the manager is created, so the levels it applies
    // reach this device.
    AudioSystem::Install(std::move(backend));
    SoundVolumeManager& svm = Create();
    testsupport::StepFrames(*world, 1);

    struct Case {
        const char* name;
        bool musicMuted;
        bool soundsMuted;
        bool music;  // play music (else a coin)
        bool audible;
    };
    const Case cases[] = {
        {"music", false, false, true, true},
        {"music muted", true, false, true, false},
        {"music muted, effects on", true, false, false, true},
        {"effects muted", false, true, false, false},
        {"effects muted, music on", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svm.SetMusicMute(c.musicMuted);
        svm.SetSoundMute(c.soundsMuted);
        if (c.music) {
            engine::MusicManager::Get().PlayMainMenuMusic(false);
            // The tune starts once its clip is made; here that is waited for.
            AudioSystem::Get().FindClip(engine::clipnames::MenuMusic);
            AudioSystem::Get().Update(0.f);
        }
        else engine::SoundEvent{engine::clipnames::Coin}.Play();
        RenderPeak(*device, 0.02f);  // past the device's gain ramp
        const float peak = RenderPeak(*device, 0.25f);
        if (c.audible) {
            EXPECT_GT(peak, 0.05f);
        } else {
            // Compared exactly: a sound merely turned down to -80 dB would leave small non-zero
            // samples and fail.
            EXPECT_EQ(peak, 0.f);
        }
        engine::MusicManager::Get().StopAllMusic(false);
        // Lets the rest of the coin or the tune run out, so that it is not measured as part of the
        // next case.
        RenderPeak(*device, 0.5f);
        AudioSystem::Get().Update(0.5f);
    }
}
