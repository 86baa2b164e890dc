#pragma once
// The one music player of the program. It lives outside every scene, so the
// tune carries on across scene loads. Switching tunes with fading allowed
// cross-fades: the old tune fades out while the new one fades in, over
// `fadeSeconds` of real time (a paused game still fades).

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundEvent.h"

namespace engine {

enum class MusicTrack { None, MainMenu, InGame };

class MusicManager {
public:
    static MusicManager& Get();

    // Each does nothing when its tune is already playing (or, for Stop, when
    // nothing plays). Without allowFadeOut the switch is instant.
    void PlayInGameMusic(bool allowFadeOut = true);
    void PlayMainMenuMusic(bool allowFadeOut = true);
    void StopAllMusic(bool allowFadeOut = true);

    MusicTrack Playing() const { return m_Playing; }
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

    SoundEvent mainMenuMusic{"MenuMusic", 0.8f, 1.f, AudioGroup::Music};
    SoundEvent inGameMusic{"GameMusic", 0.7f, 1.f, AudioGroup::Music};
    float fadeSeconds = 1.f;  // seconds of a full fade

private:
    MusicManager() = default;
    struct Playback {
        MusicTrack track = MusicTrack::None;
        VoiceId voice = 0;
        float level = 0.f;
    };
    void SwitchTo(MusicTrack track, bool allowFadeOut);
    const SoundEvent& EventOf(MusicTrack track) const;
    void Start(Playback& playback, float level);
    void ApplyGain(const Playback& playback);

    MusicTrack m_Playing = MusicTrack::None;
    Playback m_Current;
    Playback m_Outgoing;
};

}  // namespace engine
