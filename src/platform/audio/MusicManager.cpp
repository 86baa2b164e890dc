#include "platform/audio/MusicManager.h"

namespace engine {

MusicManager& MusicManager::Get() {
    static MusicManager instance;
    return instance;
}

void MusicManager::PlayInGameMusic(bool allowFadeOut) { SwitchTo(MusicTrack::InGame, allowFadeOut); }
void MusicManager::PlayMainMenuMusic(bool allowFadeOut) { SwitchTo(MusicTrack::MainMenu, allowFadeOut); }
void MusicManager::StopAllMusic(bool allowFadeOut) { SwitchTo(MusicTrack::None, allowFadeOut); }

void MusicManager::SwitchTo(MusicTrack track, bool) { m_Playing = track; }
void MusicManager::Update(float) {}

}  // namespace engine
