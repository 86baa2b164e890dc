#pragma once
// The one music player of the program. Lives outside every scene so the tune
// carries on across scene loads; switching tunes cross-fades.

#include "platform/audio/SoundEvent.h"

namespace engine {

enum class MusicTrack { None, MainMenu, InGame };

class MusicManager {
public:
    static MusicManager& Get();

    // Each does nothing when its tune is already playing. With allowFadeOut
    // the old tune fades out while the new one fades in; otherwise the
    // switch is instant.
    void PlayInGameMusic(bool allowFadeOut = true);
    void PlayMainMenuMusic(bool allowFadeOut = true);
    void StopAllMusic(bool allowFadeOut = true);

    MusicTrack Playing() const { return m_Playing; }

    // Advances fades by `dt` seconds of real time; the AudioSystem calls it
    // every frame.
    void Update(float dt);

    SoundEvent mainMenuMusic{"MenuMusic", 1.f, 1.f, AudioGroup::Music};
    SoundEvent inGameMusic{"GameMusic", 1.f, 1.f, AudioGroup::Music};
    float fadeSeconds = 0.75f;

private:
    void SwitchTo(MusicTrack track, bool allowFadeOut);

    MusicTrack m_Playing = MusicTrack::None;
};

}  // namespace engine
