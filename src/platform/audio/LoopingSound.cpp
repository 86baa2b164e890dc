/*
 * Drives one looping voice: Set stores the goal and starts the voice at gain 0, while Update moves
 * the gain towards that goal and stops the voice once it has faded out, so both are needed each
 * frame.
 */
#include "platform/audio/LoopingSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"

namespace engine {

LoopingSound::~LoopingSound() { Stop(); }

void LoopingSound::Set(float level, float pitch, const Vec3* position) {
    m_Target = std::isfinite(level) ? std::clamp(level, 0.f, 1.f) : 0.f;
    m_Pitch = std::isfinite(pitch) ? pitch : 1.f;
    m_Positional = position != nullptr;
    if (position) m_Position = *position;
    AudioSystem& audio = AudioSystem::Get();
    if (m_Voice != 0 && !audio.IsPlaying(m_Voice)) m_Voice = 0;  // the device was replaced
    // If Play yields no voice, m_Voice stays 0 and the next Set tries again.
    if (m_Voice == 0 && m_Target > 0.f && event.IsSet()) {
        m_Level = 0.f;
        m_Voice = audio.Play(event, m_Pitch, position, true);
        audio.SetVoiceGain(m_Voice, 0.f);
        return;
    }
    if (m_Voice == 0) return;
    audio.SetVoicePitch(m_Voice, event.pitch * m_Pitch);
    if (m_Positional) audio.SetVoicePosition(m_Voice, m_Position);
}

void LoopingSound::Update(float dt) {
    if (m_Voice == 0) return;
    // A rampSeconds of 0.12 and a dt of 0.03 give steps of 0.25, so silence to full takes four
    // updates; a ramp of zero or less jumps at once.
    const float step = rampSeconds > 0.f ? std::max(0.f, dt) / rampSeconds : 1.f;
    m_Level = m_Level < m_Target ? std::min(m_Target, m_Level + step) : std::max(m_Target, m_Level - step);
    AudioSystem& audio = AudioSystem::Get();
    if (m_Level <= 0.f && m_Target <= 0.f) {
        audio.Stop(m_Voice);
        m_Voice = 0;
        return;
    }
    audio.SetVoiceGain(m_Voice, event.volume * m_Level);
}

void LoopingSound::Stop() {
    if (m_Voice != 0) AudioSystem::Get().Stop(m_Voice);
    m_Voice = 0;
    m_Level = 0.f;
    m_Target = 0.f;
}

}  // namespace engine
