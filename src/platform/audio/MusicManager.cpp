#include "platform/audio/MusicManager.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioSystem.h"

namespace engine {
namespace {
// Frame times summed over a fade fall short of it by rounding; a fade that
// is this close to its end is over.
constexpr float kLevelEpsilon = 1e-4f;
}  // namespace

MusicManager& MusicManager::Get() {
    static MusicManager* instance = new MusicManager();
    return *instance;
}

void MusicManager::PlayInGameMusic(bool allowFadeOut) { SwitchTo(MusicTrack::InGame, allowFadeOut); }
void MusicManager::PlayMainMenuMusic(bool allowFadeOut) { SwitchTo(MusicTrack::MainMenu, allowFadeOut); }
void MusicManager::StopAllMusic(bool allowFadeOut) { SwitchTo(MusicTrack::None, allowFadeOut); }

const SoundEvent& MusicManager::EventOf(MusicTrack track) const {
    return track == MusicTrack::InGame ? inGameMusic : mainMenuMusic;
}

void MusicManager::SwitchTo(MusicTrack track, bool allowFadeOut) {
    if (track == m_Playing) return;
    AudioSystem& audio = AudioSystem::Get();
    const bool fade = allowFadeOut && fadeSeconds > 0.f;
    if (fade && track != MusicTrack::None && m_Outgoing.track == track) {
        // Back to the tune that is still fading out: reverse the fade
        // instead of restarting the tune from its first bar.
        std::swap(m_Current, m_Outgoing);
        m_Playing = track;
        return;
    }
    // Only one tune fades out at a time; a third switch mid-fade cuts the
    // oldest one rather than stacking voices. An instant switch cuts both.
    if (m_Playing != MusicTrack::None) {
        if (fade) {
            audio.Stop(m_Outgoing.voice);
            m_Outgoing = m_Current;
        } else {
            audio.Stop(m_Current.voice);
        }
    }
    if (!fade) {
        audio.Stop(m_Outgoing.voice);
        m_Outgoing = {};
    }
    const bool crossFade = fade && m_Outgoing.track != MusicTrack::None;
    m_Current = {};
    m_Playing = track;
    if (track != MusicTrack::None) {
        m_Current.track = track;
        Start(m_Current, crossFade ? 0.f : 1.f);
    }
}

void MusicManager::Start(Playback& playback, float level) {
    playback.level = level;
    playback.voice = AudioSystem::Get().Play(EventOf(playback.track), 1.f, nullptr, true);
    ApplyGain(playback);
}

void MusicManager::ApplyGain(const Playback& playback) {
    if (playback.voice == 0) return;
    AudioSystem::Get().SetVoiceGain(playback.voice, EventOf(playback.track).volume * playback.level);
}

void MusicManager::Update(float dt) {
    const float step = fadeSeconds > 0.f ? dt / fadeSeconds : 1.f;
    if (m_Outgoing.track != MusicTrack::None) {
        m_Outgoing.level = std::max(0.f, m_Outgoing.level - step);
        if (m_Outgoing.level <= kLevelEpsilon) {
            AudioSystem::Get().Stop(m_Outgoing.voice);
            m_Outgoing = {};
        } else {
            ApplyGain(m_Outgoing);
        }
    }
    if (m_Current.track != MusicTrack::None && m_Current.level < 1.f) {
        m_Current.level = m_Current.level + step >= 1.f - kLevelEpsilon ? 1.f : m_Current.level + step;
        ApplyGain(m_Current);
    }
}

void MusicManager::ForgetVoices() {
    m_Current.voice = 0;
    m_Outgoing = {};
}

void MusicManager::ResumeAfterInstall() {
    if (m_Current.track != MusicTrack::None && m_Current.voice == 0) Start(m_Current, 1.f);
}

}  // namespace engine
