#pragma once
// The mixer's exposed parameters, in decibels: "MasterPrivateVolume",
// "MusicVolume" and "SoundsVolume". A group plays at
// 10^((master + group) / 20); at or below -80 dB a group is silent.

#include <functional>
#include <string_view>

#include "platform/audio/SoundEvent.h"

namespace engine {

class AudioMixer {
public:
    static constexpr float kSilenceDb = -80.f;
    static constexpr float kMaxDb = 20.f;

    static float DbToGain(float dB);

    // False (and one log line) for an unknown name. Values are clamped to
    // -80..+20 dB.
    bool SetFloat(std::string_view name, float dB);
    // False for an unknown name, leaving *dB untouched.
    bool GetFloat(std::string_view name, float* dB) const;

    // Linear gain of a group, master included.
    float GroupGain(AudioGroup group) const;
    // Back to 0 dB everywhere.
    void Reset();

    // Called after every change (the audio system forwards gains to the device).
    std::function<void()> onChanged;

private:
    float* Find(std::string_view name);
    float m_MasterDb = 0.f;
    float m_MusicDb = 0.f;
    float m_SoundsDb = 0.f;
};

}  // namespace engine
