/*
 * Checks how the music manager starts, cross-fades, layers, ducks and resumes tunes, by stepping a
 * world and reading voice gains from the recording backend. A request changes the current tune at
 * once, while fades move only as frames pass. The fixture sets a fade of one second, so the
 * expected gains follow from the seconds stepped: half a second is half a fade. The manager is
 * shared by the whole process, so a test that runs a table of cases first stops or resets it for
 * each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioFixture.h"
#include "platform/audio/Synth.h"

using engine::MusicManager;
using engine::MusicTrack;
namespace clipnames = engine::clipnames;

namespace {
// Anything but InGame maps to the menu clip, None included, so callers check for None before
// asking about the tune switched to.
const char* ClipOf(MusicTrack track) {
    return track == MusicTrack::InGame ? clipnames::GameMusic : clipnames::MenuMusic;
}
// The in-game tune plays with its two layers; the menu tune alone.
std::size_t VoicesOfTune(MusicTrack track) { return track == MusicTrack::InGame ? 3u : 1u; }
float VolumeOf(MusicTrack track) {
    const MusicManager& m = MusicManager::Get();
    return track == MusicTrack::InGame ? m.inGameMusic.volume : m.mainMenuMusic.volume;
}
}  // namespace

using MusicManagerTest = AudioTest;

TEST_F(MusicManagerTest, StartsLoopingMusicInTheMusicGroup) {
    MusicManager& music = MusicManager::Get();
    music.PlayInGameMusic();
    ASSERT_EQ(music.Playing(), MusicTrack::InGame);
    const auto* voice = VoiceOf(clipnames::GameMusic);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->params.loop);
    EXPECT_EQ(voice->params.group, engine::AudioGroup::Music);
    EXPECT_FALSE(voice->params.positional);
    // Nothing was playing, so there is nothing to fade from: full level at once.
    EXPECT_FLOAT_EQ(GainOf(clipnames::GameMusic), music.inGameMusic.volume);

    // Long after the loop's length it still plays.
    testsupport::StepSeconds(world, engine::AudioSystem::Get().ClipSeconds(clipnames::GameMusic) * 2.5f);
    // A voice that did not loop would have ended by now, and a second copy would make the count
    // two.
    EXPECT_EQ(VoicesOf(clipnames::GameMusic), 1);
}

TEST_F(MusicManagerTest, RepeatedRequestsChangeNothing) {
    struct Case {
        const char* name;
        void (*first)(MusicManager&);
        void (*again)(MusicManager&);
        MusicTrack expected;
        std::size_t plays;
    };
    // An in-game start counts three plays, the tune and its two layers. The repeat adds none, even
    // when it asks for a different fade, as in the menu case.
    const Case cases[] = {
        {"in-game twice", [](MusicManager& m) { m.PlayInGameMusic(); }, [](MusicManager& m) { m.PlayInGameMusic(); },
         MusicTrack::InGame, 3},
        {"menu twice", [](MusicManager& m) { m.PlayMainMenuMusic(); },
         [](MusicManager& m) { m.PlayMainMenuMusic(false); }, MusicTrack::MainMenu, 1},
        {"stop with nothing playing", [](MusicManager&) {}, [](MusicManager& m) { m.StopAllMusic(); },
         MusicTrack::None, 0},
        {"stop twice", [](MusicManager& m) { m.PlayInGameMusic(); m.StopAllMusic(false); },
         [](MusicManager& m) { m.StopAllMusic(); }, MusicTrack::None, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicManager& music = MusicManager::Get();
        // The menu case leaves its tune running, and the case after it expects nothing to be
        // playing.
        music.StopAllMusic(false);
        null->StopAll();
        const std::size_t before = null->PlayCount();
        c.first(music);
        testsupport::StepFrames(world, 30);
        const auto voices = null->Voices();
        c.again(music);
        testsupport::StepFrames(world, 1);
        EXPECT_EQ(music.Playing(), c.expected);
        EXPECT_EQ(null->PlayCount() - before, c.plays);
        ASSERT_EQ(null->Voices().size(), voices.size());
        // The same ids show that the voices were left running, not stopped and replaced by an
        // equal number.
        for (std::size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(null->Voices()[i].id, voices[i].id);
        EXPECT_FALSE(music.IsFadingOut());
    }
}

TEST_F(MusicManagerTest, SwitchingFadesOverRealTimeOnlyWhenAllowed) {
    struct Case {
        const char* name;
        MusicTrack from;
        MusicTrack to;
        bool allowFadeOut;
    };
    const Case cases[] = {
        {"menu to game, faded", MusicTrack::MainMenu, MusicTrack::InGame, true},
        {"game to menu, faded", MusicTrack::InGame, MusicTrack::MainMenu, true},
        {"game to silence, faded", MusicTrack::InGame, MusicTrack::None, true},
        {"menu to game, cut", MusicTrack::MainMenu, MusicTrack::InGame, false},
        {"game to silence, cut", MusicTrack::InGame, MusicTrack::None, false},
    };
    auto request = [](MusicTrack track, bool fade) {
        MusicManager& m = MusicManager::Get();
        if (track == MusicTrack::InGame) m.PlayInGameMusic(fade);
        else if (track == MusicTrack::MainMenu) m.PlayMainMenuMusic(fade);
        else m.StopAllMusic(fade);
    };
    MusicManager& music = MusicManager::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        music.StopAllMusic(false);
        request(c.from, false);
        const float fromFull = GainOf(ClipOf(c.from));
        ASSERT_GT(fromFull, 0.f);
        // A paused game still fades: fades run on real time.
        world.GetTime().timeScale = 0.f;
        request(c.to, c.allowFadeOut);
        EXPECT_EQ(music.Playing(), c.to);

        testsupport::StepSeconds(world, 0.5f);
        if (c.allowFadeOut) {
            // Half a second into the one-second fade the old tune is at half its level and the new
            // one has climbed to half of its own. The 0.03 leaves room for time passing in whole
            // frames.
            EXPECT_NEAR(GainOf(ClipOf(c.from)), 0.5f * fromFull, 0.03f);
            if (c.to != MusicTrack::None) {
                EXPECT_NEAR(GainOf(ClipOf(c.to)), 0.5f * VolumeOf(c.to), 0.03f);
            }
        } else {
            EXPECT_EQ(VoiceOf(ClipOf(c.from)), nullptr);
        }

        // This brings the total to 1.1 s, just past the end of the fade.
        testsupport::StepSeconds(world, 0.6f);
        EXPECT_EQ(VoiceOf(ClipOf(c.from)), nullptr) << "the old tune must be stopped after its fade";
        EXPECT_FALSE(music.IsFadingOut());
        if (c.to != MusicTrack::None) {
            // The in-game tune reaches exactly its own volume only because its layers are silent;
            // raised layers would turn it down.
            EXPECT_FLOAT_EQ(GainOf(ClipOf(c.to)), VolumeOf(c.to));
            EXPECT_EQ(null->Voices().size(), VoicesOfTune(c.to));
        } else {
            EXPECT_TRUE(null->Voices().empty());
        }
        world.GetTime().timeScale = 1.f;
    }
}

TEST_F(MusicManagerTest, ReturningToAFadingTuneReversesTheFade) {
    MusicManager& music = MusicManager::Get();
    music.PlayInGameMusic();
    const engine::VoiceId gameVoice = VoiceOf(clipnames::GameMusic)->id;
    music.PlayMainMenuMusic();
    // A quarter of the fade has run, so the in-game tune is down to 0.75. Asking for it again must
    // turn it round there, with no second voice, no jump back to 1 and no new start from zero.
    testsupport::StepSeconds(world, 0.25f);
    music.PlayInGameMusic();
    // The same voice carries on from where its fade had got to.
    ASSERT_NE(VoiceOf(clipnames::GameMusic), nullptr);
    EXPECT_EQ(VoiceOf(clipnames::GameMusic)->id, gameVoice);
    EXPECT_EQ(VoicesOf(clipnames::GameMusic), 1);
    EXPECT_NEAR(music.Level(), 0.75f, 0.03f);
    testsupport::StepSeconds(world, 1.f);
    EXPECT_EQ(VoiceOf(clipnames::MenuMusic), nullptr);
    EXPECT_FLOAT_EQ(music.Level(), 1.f);
}

TEST_F(MusicManagerTest, AThirdSwitchMidFadeKeepsAtMostTwoTunes) {
    MusicManager& music = MusicManager::Get();
    music.PlayMainMenuMusic();
    music.PlayInGameMusic();
    testsupport::StepFrames(world, 5);
    music.StopAllMusic();
    testsupport::StepFrames(world, 5);
    music.PlayMainMenuMusic();
    // A whole in-game tune takes three voices, so a limit of two also means that it is no longer
    // sounding in full beside the menu tune.
    EXPECT_LE(null->Voices().size(), 2u);
    testsupport::StepSeconds(world, 1.1f);
    ASSERT_EQ(null->Voices().size(), 1u);
    EXPECT_NE(VoiceOf(clipnames::MenuMusic), nullptr);
}

TEST_F(MusicManagerTest, MusicCarriesOnAcrossSceneLoads) {
    world.RegisterScene("A", [](engine::World& w) { w.CreateObject("a"); });
    world.RegisterScene("B", [](engine::World& w) { w.CreateObject("b"); });
    world.LoadSceneNow("A");
    MusicManager::Get().PlayMainMenuMusic();
    const engine::VoiceId voice = VoiceOf(clipnames::MenuMusic)->id;
    world.LoadScene("B");
    testsupport::StepFrames(world, 3);
    // Finding b proves that the scene really changed; without it the voice checks would pass even
    // if the load never ran.
    ASSERT_NE(world.FindObject("b"), nullptr);
    ASSERT_NE(VoiceOf(clipnames::MenuMusic), nullptr);
    EXPECT_EQ(VoiceOf(clipnames::MenuMusic)->id, voice);
    EXPECT_EQ(MusicManager::Get().Playing(), MusicTrack::MainMenu);
}

TEST_F(MusicManagerTest, ANewBackendPicksUpTheCurrentTune) {
    MusicManager::Get().PlayInGameMusic();
    auto backend = std::make_unique<engine::NullAudio>();
    null = backend.get();
    engine::AudioSystem::Install(std::move(backend));
    // No frame has run since Install, so installing must itself start the tune on the new backend,
    // and at full level instead of fading in.
    ASSERT_NE(VoiceOf(clipnames::GameMusic), nullptr);
    EXPECT_FLOAT_EQ(GainOf(clipnames::GameMusic), MusicManager::Get().inGameMusic.volume);
}

TEST(MusicManagerSilentTest, KeepsItsStateWithoutABackend) {
    engine::AudioSystem::Shutdown();
    engine::World world;
    MusicManager& music = MusicManager::Get();
    music.PlayInGameMusic();
    EXPECT_EQ(music.Playing(), MusicTrack::InGame);
    music.StopAllMusic();
    EXPECT_TRUE(music.IsFadingOut());
    // The fixture's setup does not run for this test, so the length is read from the manager
    // instead of taken as one second. The fade must finish on time even with no voices to fade.
    testsupport::StepSeconds(world, music.fadeSeconds + 0.1f);
    EXPECT_FALSE(music.IsFadingOut());
    EXPECT_EQ(music.Playing(), MusicTrack::None);
}

TEST_F(MusicManagerTest, StartingDuringAFadeToSilenceCrossFades) {
    MusicManager& music = MusicManager::Get();
    music.PlayInGameMusic(false);
    music.StopAllMusic();
    testsupport::StepSeconds(world, 0.5f);
    music.PlayMainMenuMusic();
    // The fading tune carries on down from half; the new one rises from zero.
    EXPECT_NEAR(GainOf(clipnames::GameMusic), 0.5f * VolumeOf(MusicTrack::InGame), 0.03f);
    EXPECT_FLOAT_EQ(GainOf(clipnames::MenuMusic), 0.f);
    // The old fade keeps its own clock: 0.5 s before the menu tune and 0.5 s after it make up the
    // full second. Starting the fade afresh would leave the old tune sounding here.
    testsupport::StepSeconds(world, 0.5f);
    EXPECT_EQ(VoiceOf(clipnames::GameMusic), nullptr);
    music.PlayInGameMusic(false);
    EXPECT_EQ(null->Voices().size(), VoicesOfTune(MusicTrack::InGame)) << "an instant switch leaves no tune behind";
    EXPECT_FLOAT_EQ(GainOf(clipnames::GameMusic), VolumeOf(MusicTrack::InGame));
}

TEST_F(MusicManagerTest, IntensityGlidesTheLayersInAndOut) {
    MusicManager& music = MusicManager::Get();
    music.layerGlideSeconds = 2.f;
    music.PlayInGameMusic(false);
    // The layers start with the tune, silent, so they are in step when they come in.
    ASSERT_NE(VoiceOf(clipnames::GameMusicDrive), nullptr);
    ASSERT_NE(VoiceOf(clipnames::GameMusicPeak), nullptr);
    EXPECT_FLOAT_EQ(GainOf(clipnames::GameMusicDrive), 0.f);
    EXPECT_FLOAT_EQ(GainOf(clipnames::GameMusicPeak), 0.f);
    struct Step {
        float intensity, seconds, drive, peak;
    };
    // Intensity counts across the layers: the first 1 goes to the drive layer and the rest to the
    // peak, so 1.5 asks for 1 and 0.5. With a glide of 2 s a layer moves 0.5 per second, so after
    // 1 s both stand at 0.5, and from there only the drive has further to climb. The rows build on
    // each other and cannot be reordered.
    const Step steps[] = {
        {1.5f, 1.f, 0.5f, 0.5f},  // both on their way up, neither jumped
        {1.5f, 1.f, 1.f, 0.5f},   // the peak layer stops at its share
        {0.f, 1.f, 0.5f, 0.f},    // down again, at the same pace
        {0.f, 2.f, 0.f, 0.f},
    };
    for (const Step& s : steps) {
        music.SetIntensity(s.intensity);
        testsupport::StepSeconds(world, s.seconds);
        EXPECT_NEAR(music.LayerLevel(0), s.drive, 0.02f);
        EXPECT_NEAR(music.LayerLevel(1), s.peak, 0.02f);
        // The whole music makes room for the layers, so the run keeps one loudness.
        const float room = 1.f / std::sqrt(1.f + music.layerPowerShare[0] * s.drive * s.drive +
                                           music.layerPowerShare[1] * s.peak * s.peak);
        // The tune and both layers are scaled by the same room, so the balance between them holds.
        // With the layers silent room is 1; in the second row it is 1 / sqrt(1 + share 0 + 0.25 *
        // share 1), which lowers the base tune as the layers rise.
        EXPECT_NEAR(GainOf(clipnames::GameMusicDrive), music.inGameDrive.volume * s.drive * room, 0.01f);
        EXPECT_NEAR(GainOf(clipnames::GameMusicPeak), music.inGamePeak.volume * s.peak * room, 0.01f);
        EXPECT_NEAR(GainOf(clipnames::GameMusic), music.inGameMusic.volume * room, 0.01f);
    }
}

TEST_F(MusicManagerTest, ARevivedRunResumesTheTuneWhereItStopped) {
    MusicManager& music = MusicManager::Get();
    const float drive = engine::AudioSystem::Get().ClipSeconds(clipnames::GameMusicDrive);
    struct Case {
        const char* name;
        bool resume;
        float expected;
    };
    // The 3 s of silence must not count, so a revived run expects 20 s and not 23. A new run
    // starts at 0 although there was a position to resume from.
    const Case cases[] = {{"revived", true, 20.f}, {"new run", false, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, so that neither case leans on the other.
        music.Reset();
        music.PlayInGameMusic(false);
        testsupport::StepSeconds(world, 20.f);
        music.StopAllMusic(false);
        testsupport::StepSeconds(world, 3.f);
        music.PlayInGameMusic(false, c.resume);
        const auto* tune = VoiceOf(clipnames::GameMusic);
        const auto* layer = VoiceOf(clipnames::GameMusicDrive);
        ASSERT_NE(tune, nullptr);
        ASSERT_NE(layer, nullptr);
        EXPECT_NEAR(tune->seconds, c.expected, 0.05f);
        // The short layer lands on the same beat of its own loop.
        EXPECT_NEAR(layer->seconds, std::fmod(c.expected, drive), 0.05f);
    }
}

TEST_F(MusicManagerTest, ADuckDipsInARampHoldsAndComesBack) {
    MusicManager& music = MusicManager::Get();
    music.PlayMainMenuMusic(false);
    const float full = music.mainMenuMusic.volume;
    music.Duck(-12.f, 0.3f, 0.6f);
    float previous = GainOf(clipnames::MenuMusic), largestStep = 0.f, lowest = full;
    for (int frame = 0; frame < 90; ++frame) {
        testsupport::StepFrames(world, 1);
        const float gain = GainOf(clipnames::MenuMusic);
        largestStep = std::max(largestStep, std::fabs(gain - previous));
        lowest = std::min(lowest, gain);
        previous = gain;
        // By this frame the attack is over and the release has not begun, so the gain must sit at
        // the bottom.
        if (frame == 15) {
            EXPECT_NEAR(gain, full * engine::AudioMixer::DbToGain(-12.f), 0.01f) << "held at the bottom";
        }
    }
    EXPECT_NEAR(lowest, full * engine::AudioMixer::DbToGain(-12.f), 0.01f);
    EXPECT_FLOAT_EQ(previous, full) << "back up after the release";
    // No frame jumps by more than the 60 ms attack allows.
    EXPECT_LT(largestStep, full * 0.35f);
}

TEST_F(MusicManagerTest, ACueEndsTheTuneAndPlaysOnce) {
    MusicManager& music = MusicManager::Get();
    struct Case {
        engine::MusicCue cue;
        const char* clip;
    };
    for (const Case& c : {Case{engine::MusicCue::GameOver, clipnames::GameOverSting},
                          Case{engine::MusicCue::NewBest, clipnames::NewBestFanfare}}) {
        SCOPED_TRACE(c.clip);
        music.Reset();
        music.PlayInGameMusic(false);
        music.PlayCue(c.cue);
        // A cue is not a track, so the manager reports None as soon as the cue starts, while the
        // cue's own voice plays on.
        EXPECT_EQ(music.Playing(), MusicTrack::None);
        const auto* cue = VoiceOf(c.clip);
        ASSERT_NE(cue, nullptr);
        EXPECT_FALSE(cue->params.loop);
        EXPECT_EQ(cue->params.group, engine::AudioGroup::Music);
        // Six seconds must outlast either cue and any fade of the tune it replaced, since no voice
        // may be left.
        testsupport::StepSeconds(world, 6.f);
        EXPECT_EQ(VoiceOf(c.clip), nullptr);
        EXPECT_TRUE(null->Voices().empty());
    }
}
