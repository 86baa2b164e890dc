/*
 * Keeps the books of an audio device without making any sound. Loading a clip stores only its
 * length, and Play turns a request into a voice with a position in seconds. Update then moves the
 * voices along and drops finished ones, so callers see sounds end as time passes. Clip and voice
 * ids both start at 1, which leaves 0 to mean failure.
 */
#include "platform/backend/headless/NullAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Reaching the limit drops the older half, so a long run keeps between 2048 and 4096 of the latest
// requests.
constexpr std::size_t kHistoryLimit = 4096;
}

NullAudio::NullAudio() {
    m_Voices.reserve(kMaxVoices);
    m_History.reserve(kHistoryLimit);
}

std::unique_ptr<AudioBackend> MakeNullAudio() { return std::make_unique<NullAudio>(); }

ClipId NullAudio::LoadClip(std::span<const std::int16_t> samples, int sampleRate, int channels) {
    // Samples are interleaved, so the division below counts frames: 88200 stereo samples at 44100
    // Hz last one second.
    if (samples.empty() || sampleRate <= 0 || channels < 1 || channels > 2) return 0;
    return LoadClipLength(static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) /
                          static_cast<float>(sampleRate));
}

ClipId NullAudio::LoadClipLength(float seconds) {
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(seconds > 0.f)) return 0;
    m_ClipSeconds.push_back(seconds);
    return static_cast<ClipId>(m_ClipSeconds.size());
}

float NullAudio::ClipSeconds(ClipId clip) const {
    return clip >= 1 && clip <= m_ClipSeconds.size() ? m_ClipSeconds[clip - 1] : 0.f;
}

VoiceId NullAudio::Play(const VoiceParams& params) {
    if (ClipSeconds(params.clip) <= 0.f) return 0;
    if (m_Voices.size() >= kMaxVoices) {
        // Voices are kept oldest first, so the first plain effect is the oldest.
        auto oldest = std::find_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) {
            return v.params.group == AudioGroup::Sounds && !v.params.loop;
        });
        // Only an effect may take over a voice, and only from a one-shot effect; loops and other
        // groups are never cut off.
        if (params.group != AudioGroup::Sounds || oldest == m_Voices.end()) return 0;
        m_Voices.erase(oldest);
    }
    Voice voice;
    voice.id = m_NextVoice++;
    voice.params = params;
    const float length = ClipSeconds(params.clip);
    // A start past the end wraps for a loop (5 s into a 2 s clip starts at 1 s) and is held at the
    // clip's length otherwise. Negative or non-finite starts become 0.
    voice.seconds = std::isfinite(params.startSeconds) && params.startSeconds > 0.f
                        ? (params.loop ? std::fmod(params.startSeconds, length) : std::min(params.startSeconds, length))
                        : 0.f;
    m_Voices.push_back(voice);
    if (m_History.size() >= kHistoryLimit) m_History.erase(m_History.begin(), m_History.begin() + kHistoryLimit / 2);
    m_History.push_back(params);
    ++m_PlayCount;
    return voice.id;
}

// The pointer leads into m_Voices, so it holds only until a voice is added or removed.
const NullAudio::Voice* NullAudio::Find(VoiceId voice) const {
    for (const Voice& v : m_Voices) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

void NullAudio::Stop(VoiceId voice) {
    std::erase_if(m_Voices, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudio::StopAll() { m_Voices.clear(); }

bool NullAudio::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

void NullAudio::SetVoicePitch(VoiceId voice, float pitch) {
    for (Voice& v : m_Voices) {
        if (v.id == voice) v.params.pitch = pitch;
    }
}

void NullAudio::SetVoicePosition(VoiceId voice, Vec3 position) {
    for (Voice& v : m_Voices) {
        if (v.id == voice && v.params.positional) v.params.position = position;
    }
}

float NullAudio::VoiceSeconds(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->seconds : 0.f;
}

void NullAudio::SetVoiceGain(VoiceId voice, float gain) {
    for (Voice& v : m_Voices) {
        if (v.id == voice) v.params.gain = gain;
    }
}

void NullAudio::SetGroupGain(AudioGroup group, float gain) { m_GroupGain[static_cast<int>(group)] = gain; }

float NullAudio::EffectiveGain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->params.gain * GroupGain(v->params.group) : 0.f;
}

void NullAudio::Update(float dt) {
    for (Voice& v : m_Voices) {
        const float length = ClipSeconds(v.params.clip);
        // Pitch scales time: at pitch 2, a frame of 0.5 s moves the voice 1 s through its clip.
        v.seconds += dt * v.params.pitch;
        if (v.params.loop && length > 0.f) {
            v.seconds = std::fmod(v.seconds, length);
        }
    }
    std::erase_if(m_Voices, [this](const Voice& v) { return !v.params.loop && v.seconds >= ClipSeconds(v.params.clip); });
}

}  // namespace engine
