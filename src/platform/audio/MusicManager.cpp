/*
 * Plays one looping tune at a time, with cross-fades, intensity layers, short cues and ducking.
 * SwitchTo moves the tune in m_Current to m_Outgoing and starts the next; Update then ramps both
 * levels, the layers and the duck, and ApplyGain multiplies them into voice gains. A tune whose
 * clips are not made yet is marked waiting, and Update retries it each frame. AudioSystem drives
 * Update and calls ForgetVoices and ResumeAfterInstall around a device change.
 */
#include "platform/audio/MusicManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioSystem.h"

namespace engine {
namespace {
// Frame times summed over a fade fall short of it by rounding; a fade that
// is this close to its end is over.
constexpr float kLevelEpsilon = 1e-4f;
// Time to ramp down to the duck's depth. Duck adds it to the hold, so the hold counts from when
// the bottom is reached.
constexpr float kDuckAttackSeconds = 0.06f;
}  // namespace

MusicManager& MusicManager::Get() {
    static MusicManager* instance = new MusicManager();
    return *instance;
}

void MusicManager::PlayInGameMusic(bool allowFadeOut, bool resume) {
    // The position was stored by SwitchTo when the in-game tune was last left.
    SwitchTo(MusicTrack::InGame, allowFadeOut, resume ? m_InGameSeconds : 0.f);
}
void MusicManager::PlayMainMenuMusic(bool allowFadeOut) { SwitchTo(MusicTrack::MainMenu, allowFadeOut); }
void MusicManager::StopAllMusic(bool allowFadeOut) { SwitchTo(MusicTrack::None, allowFadeOut); }

// MusicTrack::None would also yield the menu event, so callers check for a real track first.
const SoundEvent& MusicManager::EventOf(MusicTrack track) const {
    return track == MusicTrack::InGame ? inGameMusic : mainMenuMusic;
}

void MusicManager::SwitchTo(MusicTrack track, bool allowFadeOut, float startSeconds) {
    if (track == m_Playing) return;
    if (m_Playing == MusicTrack::InGame) {
        // Read before any voice is stopped, since a stopped voice reports 0. A tune still waiting
        // keeps its intended start: one due to resume at 42 s and left before it began still
        // resumes at 42 s.
        m_InGameSeconds = m_Current.waiting ? m_Current.startSeconds : AudioSystem::Get().VoiceSeconds(m_Current.voice);
    }
    AudioSystem& audio = AudioSystem::Get();
    const bool fade = allowFadeOut && fadeSeconds > 0.f;
    if (fade && track != MusicTrack::None && m_Outgoing.track == track) {
        // Back to the tune that is still fading out: reverse the fade
        // instead of restarting the tune from its first bar.
        std::swap(m_Current, m_Outgoing);
        // Both levels carry on from where they were: a tune that had faded to 0.7 rises from 0.7,
        // and the other falls from its own level.
        m_Playing = track;
        return;
    }
    // Only one tune fades out at a time; a third switch mid-fade cuts the
    // oldest one rather than stacking voices. An instant switch cuts both.
    if (m_Playing != MusicTrack::None) {
        if (fade) {
            StopVoices(m_Outgoing);
            // The voices pass to m_Outgoing and play on; m_Current is cleared further down without
            // stopping them.
            m_Outgoing = m_Current;
            // A tune that never started has nothing to fade.
            if (m_Outgoing.waiting) m_Outgoing = {};
        } else {
            StopVoices(m_Current);
        }
    }
    if (!fade) {
        StopVoices(m_Outgoing);
        m_Outgoing = {};
    }
    (void)audio;
    // The new tune rises from silence only if another is fading out; otherwise it starts at full
    // level.
    const bool crossFade = fade && m_Outgoing.track != MusicTrack::None;
    m_Current = {};
    m_Playing = track;
    if (track != MusicTrack::None) {
        m_Current.track = track;
        m_Current.startSeconds = startSeconds;
        Start(m_Current, crossFade ? 0.f : 1.f);
    }
}

// A layer whose clip is not registered counts as ready, so it does not hold the tune back.
bool MusicManager::Ready(MusicTrack track) const {
    AudioSystem& audio = AudioSystem::Get();
    if (!audio.IsClipReady(EventOf(track).clip)) return false;
    if (track != MusicTrack::InGame) return true;
    for (int layer = 0; layer < kLayers; ++layer) {
        if (!audio.IsClipReady(LayerEvent(layer).clip)) return false;
    }
    return true;
}

void MusicManager::Start(Playback& playback, float level) {
    // Stored even when the tune has to wait. Update goes on raising it meanwhile, so a late tune
    // enters at the level its fade has reached.
    playback.level = level;
    if (!Ready(playback.track)) {
        playback.waiting = true;
        return;
    }
    playback.waiting = false;
    AudioSystem& audio = AudioSystem::Get();
    audio.BeginTogether();
    playback.voice = audio.Play(EventOf(playback.track), 1.f, nullptr, true, playback.startSeconds);
    if (playback.track == MusicTrack::InGame) {
        for (int layer = 0; layer < kLayers; ++layer) {
            if (LayerEvent(layer).IsSet()) {
                playback.layers[layer] = audio.Play(LayerEvent(layer), 1.f, nullptr, true, playback.startSeconds);
            }
        }
    }
    // Play gives each voice its event's full volume, so the fade and layer levels are set before
    // the group is released.
    ApplyGain(playback);
    audio.EndTogether();
}

void MusicManager::StopVoices(Playback& playback) {
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(playback.voice);
    playback.voice = 0;
    for (VoiceId& layer : playback.layers) {
        audio.Stop(layer);
        layer = 0;
    }
}

// Evens out loudness as layers join by treating their powers as adding up. One layer at full level
// with a share of 1 gives 1 / sqrt(2), about 0.71. Negative shares count as 0, so the power stays
// at least 1 and the root is never zero.
float MusicManager::LayerCompensation() const {
    float power = 1.f;
    for (int layer = 0; layer < kLayers; ++layer) {
        power += std::max(0.f, layerPowerShare[layer]) * m_LayerLevel[layer] * m_LayerLevel[layer];
    }
    return 1.f / std::sqrt(power);
}

void MusicManager::ApplyGain(const Playback& playback) {
    AudioSystem& audio = AudioSystem::Get();
    // For a menu tune at fade level 0.5 and duck gain 0.5 this is 0.25, so an event volume of 0.8
    // plays at 0.2.
    const float level =
        playback.level * m_DuckGain * (playback.track == MusicTrack::InGame ? LayerCompensation() : 1.f);
    if (playback.voice != 0) audio.SetVoiceGain(playback.voice, EventOf(playback.track).volume * level);
    for (int layer = 0; layer < kLayers; ++layer) {
        if (playback.layers[layer] != 0) {
            audio.SetVoiceGain(playback.layers[layer], LayerEvent(layer).volume * level * m_LayerLevel[layer]);
        }
    }
}

void MusicManager::PlayCue(MusicCue cue) {
    StopAllMusic(true);
    // The cue has the floor: what still plays gets out of its way quickly.
    m_FastFade = m_Outgoing.track != MusicTrack::None;
    AudioSystem& audio = AudioSystem::Get();
    audio.Stop(m_Cue);
    const SoundEvent& event = cue == MusicCue::NewBest ? newBestFanfare : gameOverSting;
    m_CueVolume = event.volume;
    m_Cue = audio.Play(event);
    // A cue started during a duck has to be lowered here, because Update sends its gain only when
    // the duck gain changes.
    if (m_DuckGain < 1.f) audio.SetVoiceGain(m_Cue, m_CueVolume * m_DuckGain);
}

void MusicManager::SetIntensity(float intensity) {
    m_Intensity = std::isfinite(intensity) ? std::clamp(intensity, 0.f, static_cast<float>(kLayers)) : 0.f;
}

float MusicManager::LayerLevel(int layer) const {
    return layer >= 0 && layer < kLayers ? m_LayerLevel[layer] : 0.f;
}

void MusicManager::Duck(float depthDb, float holdSeconds, float releaseSeconds) {
    if (!std::isfinite(depthDb) || depthDb >= 0.f) return;
    // -6 dB gives about 0.5; anything deeper than -60 dB is held at 0.001.
    const float depth = std::pow(10.f, std::max(depthDb, -60.f) / 20.f);
    // While a duck is held, a shallower one is ignored along with its hold time; an equal or
    // deeper one restarts the hold.
    if (m_DuckHold > 0.f && depth > m_DuckDepth) return;
    m_DuckDepth = depth;
    m_DuckHold = kDuckAttackSeconds + std::max(0.f, holdSeconds);
    // The minimum keeps the division by m_DuckRelease in Update away from zero.
    m_DuckRelease = std::max(0.05f, releaseSeconds);
}

void MusicManager::Update(float dt) {
    const float step = fadeSeconds > 0.f ? dt / fadeSeconds : 1.f;
    const float outStep = m_FastFade ? step * 4.f : step;
    // The duck: down in a ramp, held, back up in a ramp.
    const float duckBefore = m_DuckGain;
    if (m_DuckHold > 0.f) {
        // Linear in time: with depth 0.5 and a frame of 0.016 s the gain drops by about 0.13.
        m_DuckGain = std::max(m_DuckDepth, m_DuckGain - dt * (1.f - m_DuckDepth) / kDuckAttackSeconds);
        m_DuckHold -= dt;
    } else if (m_DuckGain < 1.f) {
        m_DuckGain = std::min(1.f, m_DuckGain + dt * (1.f - m_DuckDepth) / m_DuckRelease);
    }
    bool layersMoved = false;
    const float glide = layerGlideSeconds > 0.f ? dt / layerGlideSeconds : 1.f;
    for (int layer = 0; layer < kLayers; ++layer) {
        // Intensity fills the layers in turn: 1.5 puts layer 0 at 1, layer 1 at 0.5 and later ones
        // at 0.
        const float target = std::clamp(m_Intensity - static_cast<float>(layer), 0.f, 1.f);
        float& level = m_LayerLevel[layer];
        // Exact comparison works because the min and max below land precisely on the target.
        if (level == target) continue;
        level = level < target ? std::min(target, level + glide) : std::max(target, level - glide);
        layersMoved = true;
    }
    // Lets a tune at full level skip resending its gains when nothing has moved.
    const bool regain = layersMoved || duckBefore != m_DuckGain;
    if (m_Current.waiting && Ready(m_Current.track)) Start(m_Current, m_Current.level);
    if (m_Outgoing.track != MusicTrack::None) {
        m_Outgoing.level = std::max(0.f, m_Outgoing.level - outStep);
        if (m_Outgoing.level <= kLevelEpsilon) {
            StopVoices(m_Outgoing);
            m_Outgoing = {};
            m_FastFade = false;
        } else {
            ApplyGain(m_Outgoing);
        }
    }
    if (m_Current.track != MusicTrack::None && m_Current.level < 1.f) {
        m_Current.level = m_Current.level + step >= 1.f - kLevelEpsilon ? 1.f : m_Current.level + step;
        ApplyGain(m_Current);
    } else if (regain && m_Current.track != MusicTrack::None) {
        ApplyGain(m_Current);
    }
    if (m_Cue != 0 && duckBefore != m_DuckGain) {
        AudioSystem::Get().SetVoiceGain(m_Cue, m_CueVolume * m_DuckGain);
    }
}

// Clears ids without stopping voices, because the device is being replaced or they are already
// stopped. The current track and start position stay, so ResumeAfterInstall can start it again; a
// fading tune is dropped.
void MusicManager::ForgetVoices() {
    m_Current.voice = 0;
    for (VoiceId& layer : m_Current.layers) layer = 0;
    m_Outgoing = {};
    m_Cue = 0;
}

void MusicManager::Reset() {
    StopAllMusic(false);
    AudioSystem::Get().Stop(m_Cue);
    ForgetVoices();
    m_Intensity = 0.f;
    // Has to follow StopAllMusic, which stores the position of an in-game tune as it stops it.
    m_InGameSeconds = 0.f;
    for (float& level : m_LayerLevel) level = 0.f;
    m_DuckGain = m_DuckDepth = 1.f;
    m_DuckHold = 0.f;
}

void MusicManager::ResumeAfterInstall() {
    // Restarts at full level from the position given at the switch, not from where the old device
    // had got to.
    if (m_Current.track != MusicTrack::None && m_Current.voice == 0) Start(m_Current, 1.f);
}

}  // namespace engine
