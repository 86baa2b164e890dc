/*
 * Maps linear volumes to decibels and passes them to the mixer, with the settings store as the
 * lasting copy. The instance's volume setters funnel into Apply, which stores the volume only
 * while unmuted; the mute setters change the stored flag first and then take the same path. At
 * start, only muted channels are pushed to the mixer.
 */
#include "sound/SoundVolumeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"

namespace {
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kMusicMute = "MusicMute";
constexpr const char* kSoundsVolume = "SoundsVolume";
constexpr const char* kSoundsMute = "SoundsMute";
}  // namespace

SoundVolumeManager::SoundVolumeManager() : mixer(&engine::AudioSystem::Get().Mixer()) {}

float SoundVolumeManager::MusicVolume() { return engine::Settings::GetFloat(kMusicVolume, 1.f); }
void SoundVolumeManager::MusicVolume(float value) { engine::Settings::SetFloat(kMusicVolume, value); }
float SoundVolumeManager::SoundsVolume() { return engine::Settings::GetFloat(kSoundsVolume, 1.f); }
void SoundVolumeManager::SoundsVolume(float value) { engine::Settings::SetFloat(kSoundsVolume, value); }
bool SoundVolumeManager::MusicMute() { return engine::Settings::GetInt(kMusicMute, 0) == 1; }
void SoundVolumeManager::MusicMute(bool value) { engine::Settings::SetInt(kMusicMute, value ? 1 : 0); }
bool SoundVolumeManager::SoundsMute() { return engine::Settings::GetInt(kSoundsMute, 0) == 1; }
void SoundVolumeManager::SoundsMute(bool value) { engine::Settings::SetInt(kSoundsMute, value ? 1 : 0); }

void SoundVolumeManager::OnCreate() { Get = this; }

void SoundVolumeManager::OnDestroy() {
    if (Get.Get() == this) Get.Reset();
}

void SoundVolumeManager::OnStart() {
    // Unmuted channels keep the mixer's own level, so a fresh install plays
    // at whatever the mixer was set to.
    if (MusicMute()) SetMusicMute(true);
    if (SoundsMute()) SetSoundMute(true);
}

void SoundVolumeManager::SetMusicMute(bool Mute) {
    // The flag has to be stored first, since SetVolumeMusic reads it back. With the old flag still
    // in place, muting would store 0 over the player's volume and leave nothing to restore.
    MusicMute(Mute);
    SetVolumeMusic(Mute ? 0.f : MusicVolume());
    // The toggle is the player's choice: keep it even if the game is killed.
    engine::Settings::Save();
}

void SoundVolumeManager::SetSoundMute(bool Mute) {
    SoundsMute(Mute);
    SetVolumeSounds(Mute ? 0.f : SoundsVolume());
    engine::Settings::Save();
}

void SoundVolumeManager::SetVolumeMusic(float volumeLinear) {
    Apply(volumeLinear, MusicMute(), kMusicVolume, parameterNameMusic, volumeOffsetDbMusic);
}

void SoundVolumeManager::SetVolumeSounds(float volumeLinear) {
    Apply(volumeLinear, SoundsMute(), kSoundsVolume, parameterNameSounds, volumeOffsetDbSounds);
}

float SoundVolumeManager::LevelDb(float volumeLinear, float offsetDb) const {
    // NaN would pass through clamp unchanged, so it is turned into 0 first.
    const float v = std::isnan(volumeLinear) ? 0.f : std::clamp(volumeLinear, 0.f, 1.f);
    const float level = (1.f - v) * lowestVolumeDb;
    // Tested before the offset is added, so an offset cannot make a zero volume audible. With
    // lowestVolumeDb at -60, 0.5 gives -30 dB, 0.25 gives -45 dB, and 0 reaches -60 and becomes
    // kSilenceDb.
    if (level <= lowestVolumeDb) return engine::AudioMixer::kSilenceDb;
    return level + offsetDb;
}

void SoundVolumeManager::Apply(float volumeLinear, bool muted, const char* volumeKey, const std::string& parameter,
                               float offsetDb) {
    // Without a mixer the volume is not stored either.
    if (!mixer) return;
    // Limited here too, because the limiting inside LevelDb would not reach the stored value.
    const float v = std::isnan(volumeLinear) ? 0.f : std::clamp(volumeLinear, 0.f, 1.f);
    // While muted the stored volume stays, so unmuting restores it.
    if (!muted) engine::Settings::SetFloat(volumeKey, v);
    mixer->SetFloat(parameter, LevelDb(v, offsetDb));
}
