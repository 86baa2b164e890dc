/*
 * Checks the mixer arithmetic, sound events, clip registration and clip synthesis by reading back
 * what a recording backend was told to play. A play request goes from a SoundEvent to the
 * AudioSystem, which finds the clip by name and starts a voice on the backend, where the tests
 * inspect it. Voices age only when a test steps the world or calls Update. The audio system is one
 * per process, so the plain TEST cases that use it have no fixture to clean up and call Shutdown
 * themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioFixture.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

using engine::AudioGroup;
using engine::AudioMixer;
using engine::AudioSystem;
using engine::SoundEvent;
namespace clipnames = engine::clipnames;

TEST(AudioMixerTest, DecibelsBecomeGains) {
    struct Case {
        float dB;
        float gain;
    };
    // Gain is 10 to the power dB/20, so -20 dB gives 0.1 and 20 dB gives 10. The curve is cut at
    // -80 dB: the formula would give 0.0001 there, but the result must be zero, while -79.9 dB
    // still follows the curve.
    const Case cases[] = {
        {0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-30.f, 0.0316228f}, {-60.f, 0.001f},
        {-79.9f, 1.0116e-4f}, {-80.f, 0.f}, {-200.f, 0.f}, {20.f, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dB);
        EXPECT_NEAR(AudioMixer::DbToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-9f);
    }
}

TEST(AudioMixerTest, ExposesThreeParametersAndClampsThem) {
    struct Case {
        const char* name;
        float set;
        bool known;
        float stored;
    };
    // Values are held to -80 to 20 dB, so -500 is stored as -80 and 45 as 20. NAN is stored as
    // silence, since it would otherwise spread into the gains computed from it. Names match by
    // exact case, and an unknown one is refused with a warning.
    const Case cases[] = {
        {"MusicVolume", -30.f, true, -30.f},       {"SoundsVolume", -12.5f, true, -12.5f},
        {"MasterPrivateVolume", -3.f, true, -3.f}, {"MusicVolume", -500.f, true, -80.f},
        {"SoundsVolume", 45.f, true, 20.f},        {"SoundsVolume", NAN, true, -80.f},
        {"musicvolume", -10.f, false, 0.f},        {"", -10.f, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.set);
        AudioMixer mixer;
        engine::LogCapture log;
        EXPECT_EQ(mixer.SetFloat(c.name, c.set), c.known);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.known ? 0 : 1);
        float value = 123.f;
        EXPECT_EQ(mixer.GetFloat(c.name, &value), c.known);
        EXPECT_FLOAT_EQ(value, c.known ? c.stored : 123.f);
    }
}

TEST(AudioMixerTest, GroupGainsCombineMasterAndGroup) {
    AudioMixer mixer;
    mixer.SetFloat("MusicVolume", -20.f);
    mixer.SetFloat("MasterPrivateVolume", -6.0206f);
    // The two stages multiply: 0.1 for music times 0.5 for the master gives 0.05. The sounds group
    // was not set and stays at 0 dB, so it shows the master's 0.5 alone.
    EXPECT_NEAR(mixer.GroupGain(AudioGroup::Music), 0.05f, 1e-4f);
    EXPECT_NEAR(mixer.GroupGain(AudioGroup::Sounds), 0.5f, 1e-4f);
    // Silence stays silence even if the other stage boosts.
    mixer.SetFloat("MasterPrivateVolume", 20.f);
    mixer.SetFloat("MusicVolume", -80.f);
    EXPECT_EQ(mixer.GroupGain(AudioGroup::Music), 0.f);
}

using AudioSystemTest = AudioTest;

TEST_F(AudioSystemTest, SoundEventsPlayTheirClipWithVolumePitchAndGroup) {
    struct Case {
        const char* name;
        SoundEvent event;
        int how;  // 0: Play(), 1: Play(pitch), 2: PlayAt
        float pitchArg;
        float pitch;
        bool positional;
    };
    // The event's own pitch is multiplied by the pitch of the call, as in 0.5 * 2.519842 =
    // 1.259921, and the result is held to 0.05 to 8. Volume and group reach the voice unchanged.
    const Case cases[] = {
        {"plain", {clipnames::Whoosh, 0.8f, 1.f, AudioGroup::Sounds}, 0, 1.f, 1.f, false},
        {"own pitch", {clipnames::Whoosh, 1.f, 1.5f, AudioGroup::Sounds}, 0, 1.f, 1.5f, false},
        {"pitch per play", {clipnames::Coin, 1.f, 1.f, AudioGroup::Sounds}, 1, 2.f, 2.f, false},
        {"pitch multiplies", {clipnames::Coin, 1.f, 0.5f, AudioGroup::Sounds}, 1, 2.519842f, 1.259921f, false},
        {"absurd pitch clamps", {clipnames::Coin, 1.f, 1.f, AudioGroup::Sounds}, 1, 1000.f, 8.f, false},
        {"zero pitch clamps", {clipnames::Coin, 1.f, 1.f, AudioGroup::Sounds}, 1, 0.f, 0.05f, false},
        {"at a point", {clipnames::Crash, 1.f, 1.f, AudioGroup::Sounds}, 2, 1.f, 1.f, true},
        {"music group", {clipnames::Click, 0.3f, 1.f, AudioGroup::Music}, 0, 1.f, 1.f, false},
    };
    AudioSystem::Get().SetListener({0.f, 5.f, -10.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = null->PlayCount();
        if (c.how == 0) c.event.Play();
        else if (c.how == 1) c.event.Play(c.pitchArg);
        else c.event.PlayAt({20.f, 1.f, 300.f});
        // Stops here if no voice started, since back() would then read an earlier case's entry or
        // an empty history.
        ASSERT_EQ(null->PlayCount(), before + 1);
        const engine::VoiceParams& p = null->History().back();
        EXPECT_EQ(p.clip, AudioSystem::Get().FindClip(c.event.clip));
        EXPECT_FLOAT_EQ(p.gain, c.event.volume);
        EXPECT_NEAR(p.pitch, c.pitch, 1e-5f);
        EXPECT_EQ(p.group, c.event.group);
        EXPECT_EQ(p.positional, c.positional);
        if (c.positional) {
            EXPECT_EQ(p.position, engine::Vec3(20.f, 1.f, 300.f));
        }
        EXPECT_FALSE(p.loop);
    }
}

TEST_F(AudioSystemTest, PositionalSoundsPlayFlatUntilAListenerIsKnown) {
    // No listener may be left over from an earlier test, or this first call would already be
    // positional.
    SoundEvent{clipnames::Stumble}.PlayAt({0.f, 0.f, 5000.f});
    EXPECT_FALSE(null->History().back().positional);
    AudioSystem::Get().SetListener({0.f, 0.f, 4990.f});
    SoundEvent{clipnames::Stumble}.PlayAt({0.f, 0.f, 5000.f});
    EXPECT_TRUE(null->History().back().positional);
    EXPECT_EQ(null->Listener(), engine::Vec3(0.f, 0.f, 4990.f));
}

TEST_F(AudioSystemTest, UnknownOrEmptyClipsPlayNothingAndWarnOncePerName) {
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        SoundEvent{"NoSuchClip"}.Play();
        SoundEvent{"OtherMissing"}.PlayAt({1.f, 2.f, 3.f});
        // An event with no clip name is skipped without a warning, so three rounds of three plays
        // log just two lines, one for each missing name.
        SoundEvent{}.Play();
    }
    EXPECT_EQ(null->PlayCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "NoSuchClip"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "OtherMissing"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AudioSystemTest, MixerParametersDriveTheGroupGainsOfPlayingVoices) {
    SoundEvent{clipnames::MenuMusic, 1.f, 1.f, AudioGroup::Music}.Play();
    SoundEvent{clipnames::Crash, 0.5f}.Play();
    const engine::VoiceId music = null->Voices()[0].id;
    const engine::VoiceId crash = null->Voices()[1].id;
    struct Case {
        float musicDb, soundsDb, musicGain, crashGain;
    };
    // Each effective gain is the event's volume times its group's gain, so the last row gives the
    // crash 0.5 * 0.5 = 0.25. Keep that row last: the new backend below is expected to start at
    // its levels, 0.1 and 0.5.
    const Case cases[] = {
        {0.f, 0.f, 1.f, 0.5f}, {-80.f, 0.f, 0.f, 0.5f}, {0.f, -80.f, 1.f, 0.f}, {-20.f, -6.0206f, 0.1f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.musicDb << " " << c.soundsDb);
        AudioSystem::Get().Mixer().SetFloat("MusicVolume", c.musicDb);
        AudioSystem::Get().Mixer().SetFloat("SoundsVolume", c.soundsDb);
        EXPECT_NEAR(null->EffectiveGain(music), c.musicGain, 1e-4f);
        EXPECT_NEAR(null->EffectiveGain(crash), c.crashGain, 1e-4f);
    }
    // A new backend starts at the mixer's levels, not at full volume.
    auto fresh = std::make_unique<engine::NullAudio>();
    engine::NullAudio* second = fresh.get();
    AudioSystem::Install(std::move(fresh));
    EXPECT_NEAR(second->GroupGain(AudioGroup::Music), 0.1f, 1e-4f);
    EXPECT_NEAR(second->GroupGain(AudioGroup::Sounds), 0.5f, 1e-4f);
}

TEST_F(AudioSystemTest, EffectsEndWithTheirClipScaledByPitch) {
    const float seconds = AudioSystem::Get().ClipSeconds(clipnames::Coin);
    // The first step below lasts half the clip plus 0.05 s, which is shorter than the whole clip
    // only if the clip is longer than 0.1 s.
    ASSERT_GT(seconds, 0.1f);
    SoundEvent coin{clipnames::Coin};
    coin.Play(1.f);
    coin.Play(2.f);
    ASSERT_EQ(null->Voices().size(), 2u);
    // World frames drive the audio system once it has been used under them.
    testsupport::StepSeconds(world, seconds * 0.5f + 0.05f);
    // At double pitch the clip lasts half as long, so that voice is over while the one at normal
    // pitch is still playing.
    EXPECT_EQ(null->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(null->Voices()[0].params.pitch, 1.f);
    testsupport::StepSeconds(world, seconds * 0.5f);
    EXPECT_TRUE(null->Voices().empty());
}

TEST_F(AudioSystemTest, GameClipsReplaceStandardOnesAndFollowTheBackend) {
    AudioSystem& audio = AudioSystem::Get();
    audio.RegisterClip("Beep", std::vector<std::int16_t>(22050, 1000), 22050);
    EXPECT_FLOAT_EQ(audio.ClipSeconds("Beep"), 1.f);
    SoundEvent{"Beep"}.Play();
    EXPECT_EQ(null->PlayCount(), 1u);
    auto fresh = std::make_unique<engine::NullAudio>();
    null = fresh.get();
    AudioSystem::Install(std::move(fresh));
    // The clip is not registered again: the audio system must carry it over to the new backend,
    // whose own play count starts from zero.
    SoundEvent{"Beep"}.Play();
    EXPECT_EQ(null->PlayCount(), 1u);
    EXPECT_FLOAT_EQ(null->ClipSeconds(null->History().back().clip), 1.f);

    engine::LogCapture log;
    audio.RegisterClip("Empty", {}, 44100);
    EXPECT_FALSE(audio.HasClip("Empty"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Empty"), 1);
}

TEST(AudioSilentTest, WithoutABackendEverythingIsANoOp) {
    AudioSystem::Shutdown();
    engine::World world;
    EXPECT_TRUE(AudioSystem::Get().IsSilent());
    engine::LogCapture log;
    SoundEvent{clipnames::Coin}.Play(2.f);
    SoundEvent{clipnames::Crash}.PlayAt({1.f, 2.f, 3.f});
    AudioSystem::Get().Mixer().SetFloat("MusicVolume", -10.f);
    testsupport::StepFrames(world, 10);
    EXPECT_TRUE(log.Lines().empty());
    AudioSystem::Shutdown();
}

namespace {
// A device that needs real samples and keeps a copy of every clip it gets.
class SampleKeepingAudio : public engine::NullAudio {
public:
    bool NeedsSamples() const override { return true; }
    engine::ClipId LoadClip(std::span<const std::int16_t> samples, int sampleRate, int channels) override {
        const engine::ClipId id = NullAudio::LoadClip(samples, sampleRate, channels);
        // The base class hands out the id, and 0 means the clip was not loaded. Skipping those
        // keeps the list in step with the ids, so that the lookup by id - 1 finds the right
        // samples.
        if (id != 0) loaded.emplace_back(samples.begin(), samples.end());
        return id;
    }
    std::vector<std::vector<std::int16_t>> loaded;  // by ClipId - 1
};
}  // namespace

// The standard clips are made by a worker beside the game, or on the spot
// when asked for by name: whichever makes a clip, the device gets all of it, and a
// game clip registered meanwhile under a standard name wins.
TEST(AudioSynthesisTest, ClipsMadeBesideTheGameReachTheDeviceWhole) {
    auto device = std::make_unique<SampleKeepingAudio>();
    // The audio system owns the device after Install, so this pointer is used only up to Shutdown.
    SampleKeepingAudio* keeper = device.get();
    AudioSystem& audio = AudioSystem::Get();
    AudioSystem::Install(std::move(device));
    const std::vector<std::int16_t> own(1000, 7);
    audio.RegisterClip(clipnames::Crash, own, 22050);
    SoundEvent{clipnames::GameMusic}.Play();
    for (const engine::synth::NamedClip& named : engine::synth::StandardClips()) {
        SCOPED_TRACE(named.name);
        // Looking a clip up by name makes it on the spot if the worker has not got to it, so its
        // samples are in the keeper by the time they are compared.
        const engine::ClipId id = audio.FindClip(named.name);
        ASSERT_GT(id, 0u);
        ASSERT_LE(id, keeper->loaded.size());
        const std::vector<std::int16_t>& got = keeper->loaded[id - 1];
        if (std::string_view(named.name) == clipnames::Crash) {
            EXPECT_EQ(got, own);
        } else {
            EXPECT_EQ(got.size(), named.frames * static_cast<std::size_t>(named.channels));
            // Making the clip a second time must give the same samples, so synthesis has to be
            // repeatable from call to call.
            EXPECT_EQ(got, named.make());
        }
    }
    AudioSystem::Shutdown();
}

// A frame never waits for synthesis: an effect whose clip the worker has not
// made yet is skipped at once (no voice, nothing made on the game's thread),
// and plays as soon as the clip is there.
TEST(AudioSynthesisTest, AnEffectPlayedBeforeItsClipIsMadeIsSkippedNotWaitedFor) {
    AudioSystem& audio = AudioSystem::Get();
    AudioSystem::Install(std::make_unique<SampleKeepingAudio>());
    // The fanfare comes last but one: the worker is still on the themes.
    const SoundEvent late{clipnames::NewBestFanfare};
    // The worker runs alongside, so the clip can become ready at any moment. The play must have
    // been skipped only if the clip was missing both before and after it; if it arrived in
    // between, either result is right.
    const bool madeAlready = audio.IsClipReady(late.clip);
    const engine::VoiceId early = audio.Play(late);
    if (!madeAlready && !audio.IsClipReady(late.clip)) {
        EXPECT_EQ(early, 0u) << "a frame waited for the clip";
    }
    audio.LoadAllClips();
    EXPECT_NE(audio.Play(late), 0u);
    AudioSystem::Shutdown();
}

// Without threads the frames make the clips asked for, one a frame at the
// frame's end: an effect asked for is skipped once and plays the frame after,
// and a tune waits a few frames and then starts.
TEST(AudioSynthesisTest, WithoutAWorkerFramesMakeTheClipsAskedFor) {
    // This setting outlives the test, so the last line turns the worker back on. The checks in
    // between are all EXPECT, which lets a failing test still reach that line.
    AudioSystem::UseSynthesisWorker(false);
    AudioSystem& audio = AudioSystem::Get();
    auto device = std::make_unique<SampleKeepingAudio>();
    SampleKeepingAudio* keeper = device.get();
    AudioSystem::Install(std::move(device));
    const SoundEvent whoosh{clipnames::Whoosh};
    if (!audio.IsClipReady(whoosh.clip)) {
        EXPECT_EQ(audio.Play(whoosh), 0u);
        EXPECT_TRUE(keeper->loaded.empty()) << "the call that asked made the clip";
        audio.Update(1.f / 60.f);
        EXPECT_EQ(keeper->loaded.size(), 1u) << "one clip a frame, the one asked for";
    }
    EXPECT_NE(audio.Play(whoosh), 0u);
    engine::MusicManager& music = engine::MusicManager::Get();
    music.PlayMainMenuMusic(false);
    // The limit of five frames turns a clip that never arrives into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 5 && music.IsWaitingForClip(); ++frame) audio.Update(1.f / 60.f);
    EXPECT_FALSE(music.IsWaitingForClip());
    AudioSystem::Shutdown();
    AudioSystem::UseSynthesisWorker(true);
}

TEST_F(AudioSystemTest, AOncePerFrameEffectSoundsOnceAFrame) {
    SoundEvent coin{clipnames::Coin};
    coin.oncePerFrame = true;
    const std::size_t before = null->PlayCount();
    coin.Play();
    coin.Play();               // the same note again: one voice
    coin.Play(1.5f);           // another pitch is another note
    SoundEvent{clipnames::Coin}.Play();  // an event without the rule stacks
    // Three of the four plays count: the first, the one at pitch 1.5 and the one from the event
    // without the rule.
    EXPECT_EQ(null->PlayCount() - before, 3u);
    // Update ends the frame and with it the memory of which notes have already sounded.
    AudioSystem::Get().Update(1.f / 60.f);
    coin.Play();               // the next frame plays it again
    EXPECT_EQ(null->PlayCount() - before, 4u);
}
