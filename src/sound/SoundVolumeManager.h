#pragma once
// Music and effect volumes and mutes, kept in the settings store and applied
// to the mixer's two exposed decibel parameters. The settings screen's music
// and effects toggles go through it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class AudioMixer;
}

class SoundVolumeManager : public engine::Component {
public:
    static inline engine::Ref<SoundVolumeManager> Get;

    SoundVolumeManager();

    // Stored mute states and volumes; they need no instance.
    static float MusicVolume();  // linear 0..1
    static void MusicVolume(float value);
    static float SoundsVolume();
    static void SoundsVolume(float value);
    static bool MusicMute();  // true exactly when the stored value is 1
    static void MusicMute(bool value);
    static bool SoundsMute();
    static void SoundsMute(bool value);

    void SetMusicMute(bool Mute);
    void SetSoundMute(bool Mute);
    void SetVolumeMusic(float volumeLinear);
    void SetVolumeSounds(float volumeLinear);

    // The audio system's mixer unless the scene says otherwise; null: none.
    engine::AudioMixer* mixer = nullptr;
    float lowestVolumeDb = -60.f;  // attenuation at the lowest audible volume
    std::string parameterNameMaster = "MasterPrivateVolume";  // not set here
    float volumeOffsetDbMaster = 0.f;                         // not used
    std::string parameterNameSounds = "SoundsVolume";
    float volumeOffsetDbSounds = 0.f;  // dB added to the effects level
    std::string parameterNameMusic = "MusicVolume";
    float volumeOffsetDbMusic = 0.f;  // dB added to the music level

    // The mixer level for a linear volume: 1 -> 0 dB (plus offset), 0 -> -80 dB.
    float LevelDb(float volumeLinear, float offsetDb) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Apply(float volumeLinear, bool muted, const char* volumeKey, const std::string& parameter,
               float offsetDb);
};
