#pragma once
// The one music player of the program. It lives outside every scene, so the
// tune carries on across scene loads. Switching tunes with fading allowed
// cross-fades: the old tune fades out while the new one fades in, over
// `fadeSeconds` of real time (a paused game still fades).
//
// The in-game tune has two layers that start with it, in step, silent: the
// intensity (0..2) brings in the drive layer up to 1 and the peak layer from
// 1 to 2, each gliding rather than jumping. A tune whose clip is still being
// synthesised starts as soon as it is made, never stalling the frame that
// asked for it. Cues (the game-over sting, the new-best fanfare) play once
// over whatever remains. Ducking lowers all music briefly under a loud effect.

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundEvent.h"

namespace engine {

enum class MusicTrack { None, MainMenu, InGame };
enum class MusicCue { GameOver, NewBest };

class MusicManager {
public:
    static MusicManager& Get();

    // Each does nothing when its tune is already playing (or, for Stop, when
    // nothing plays). Without allowFadeOut the switch is instant.
    // With `resume` the tune goes on from where it last stopped (a revived
    // run carries on its music instead of starting the intro again).
    void PlayInGameMusic(bool allowFadeOut = true, bool resume = false);
    void PlayMainMenuMusic(bool allowFadeOut = true);
    void StopAllMusic(bool allowFadeOut = true);

    // Ends the current tune (fading) and plays the cue once; a new cue
    // replaces one still sounding.
    void PlayCue(MusicCue cue);
    // 0: the tune alone; 1: the drive layer in full; 2: the peak layer too.
    void SetIntensity(float intensity);
    float Intensity() const { return m_Intensity; }
    // The current level of layer 0 (drive) or 1 (peak), 0..1.
    float LayerLevel(int layer) const;
    // Music falls to `depthDb` within 60 ms, holds for `holdSeconds`, and
    // comes back over `releaseSeconds`. A deeper duck wins over a shallower one.
    void Duck(float depthDb, float holdSeconds = 0.35f, float releaseSeconds = 0.8f);
    float DuckGain() const { return m_DuckGain; }

    MusicTrack Playing() const { return m_Playing; }
    // True while the tune waits for its clip to be made.
    bool IsWaitingForClip() const { return m_Current.waiting; }
    // Fade level of the current tune, 0..1 (1 once its fade-in is over).
    float Level() const { return m_Current.level; }
    // True while an old tune is still fading out.
    bool IsFadingOut() const { return m_Outgoing.track != MusicTrack::None; }

    // Advances fades by `dt` real seconds; the audio system calls it each frame.
    void Update(float dt);

    // For the audio system: the backend changed, so voice ids are void; the
    // current tune restarts at full level on the new backend.
    void ForgetVoices();
    void ResumeAfterInstall();
    // Silence, no intensity, no duck: the state of a fresh start.
    void Reset();

    SoundEvent mainMenuMusic{"MenuMusic", 0.54f, 1.f, AudioGroup::Music};
    SoundEvent inGameMusic{"GameMusic", 0.51f, 1.f, AudioGroup::Music};
    SoundEvent inGameDrive{"GameMusicDrive", 0.18f, 1.f, AudioGroup::Music};
    SoundEvent inGamePeak{"GameMusicPeak", 0.165f, 1.f, AudioGroup::Music};
    SoundEvent gameOverSting{"GameOverSting", 0.56f, 1.f, AudioGroup::Music};
    SoundEvent newBestFanfare{"NewBestFanfare", 0.56f, 1.f, AudioGroup::Music};
    float fadeSeconds = 1.f;  // seconds of a full fade
    // Loudness each layer adds at full level, as a share of the tune's own
    // power: the whole in-game music is turned down by as much as the layers
    // add, so a run stays at one loudness while they join.
    float layerPowerShare[2] = {0.05f, 0.2f};
    float layerGlideSeconds = 2.f;  // seconds for a layer to come fully in or out

private:
    MusicManager() = default;
    static constexpr int kLayers = 2;
    struct Playback {
        MusicTrack track = MusicTrack::None;
        VoiceId voice = 0;
        VoiceId layers[kLayers] = {};
        float level = 0.f;
        float startSeconds = 0.f;
        bool waiting = false;  // the clip is not made yet
    };
    void SwitchTo(MusicTrack track, bool allowFadeOut, float startSeconds = 0.f);
    const SoundEvent& EventOf(MusicTrack track) const;
    const SoundEvent& LayerEvent(int layer) const { return layer == 0 ? inGameDrive : inGamePeak; }
    bool Ready(MusicTrack track) const;
    void Start(Playback& playback, float level);
    void StopVoices(Playback& playback);
    void ApplyGain(const Playback& playback);
    float LayerCompensation() const;

    MusicTrack m_Playing = MusicTrack::None;
    Playback m_Current;
    Playback m_Outgoing;
    VoiceId m_Cue = 0;
    float m_CueVolume = 1.f;
    bool m_FastFade = false;  // the outgoing tune makes way for a cue
    float m_InGameSeconds = 0.f;  // where the in-game tune was when it last stopped
    float m_Intensity = 0.f;
    float m_LayerLevel[kLayers] = {};
    float m_DuckGain = 1.f;
    float m_DuckDepth = 1.f;  // gain at the bottom of the current duck
    float m_DuckHold = 0.f;
    float m_DuckRelease = 0.8f;
};

}  // namespace engine
