/*
 * Holds three volumes in decibels, addressed by parameter name, and turns them into linear gains
 * for the two groups. Writes are clamped before they are stored, and onChanged runs after the
 * store so that its handler reads the new levels.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

float AudioMixer::DbToGain(float dB) {
    if (dB <= kSilenceDb) return 0.f;
    // 0 dB gives a gain of 1 and -20 dB gives 0.1.
    return std::pow(10.f, dB / 20.f);
}

float* AudioMixer::Find(std::string_view name) {
    if (name == "MusicVolume") return &m_MusicDb;
    if (name == "SoundsVolume") return &m_SoundsDb;
    if (name == "MasterPrivateVolume") return &m_MasterDb;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    float* slot = Find(name);
    if (!slot) {
        Log::Warning("Audio mixer has no parameter \"", name, "\"");
        return false;
    }
    // NaN would poison every gain after it; treat it as silence.
    *slot = std::isnan(dB) ? kSilenceDb : std::clamp(dB, kSilenceDb, kMaxDb);
    if (onChanged) onChanged();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float* dB) const {
    // The cast lets both accessors share one name lookup; the slot is only read here.
    const float* slot = const_cast<AudioMixer*>(this)->Find(name);
    if (!slot) return false;
    if (dB) *dB = *slot;
    return true;
}

float AudioMixer::GroupGain(AudioGroup group) const {
    const float groupDb = group == AudioGroup::Music ? m_MusicDb : m_SoundsDb;
    // Either stage at silence silences the group, whatever the other adds.
    if (groupDb <= kSilenceDb || m_MasterDb <= kSilenceDb) return 0.f;
    // Multiplying gains equals adding decibels: -20 on both stages gives 0.01, which is -40 dB.
    return DbToGain(m_MasterDb) * DbToGain(groupDb);
}

void AudioMixer::Reset() {
    m_MasterDb = m_MusicDb = m_SoundsDb = 0.f;
    if (onChanged) onChanged();
}

}  // namespace engine
