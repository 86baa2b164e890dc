#pragma once
// The process-wide audio system: owns the backend, the clip library and the
// mixer, and outlives every scene and World. Without a backend it is silent
// but keeps its state, so game code never checks for a device.
//
// Frames: the first play or install under a World attaches an end-of-frame
// hook to it, which advances music fades and reclaims finished voices by the
// World's real (unscaled) frame time.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"

namespace engine {

class AudioSystem {
public:
    static AudioSystem& Get();

    // Replaces the backend (null: silent) and loads every clip into it. The
    // standard clips are synthesised the first time a backend needs samples.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // Stops everything, drops the backend, stops the music and resets the
    // mixer to 0 dB. Call before leaving main(), and between tests.
    static void Shutdown();

    AudioBackend* Backend() const { return m_Backend.get(); }
    bool IsSilent() const { return m_Backend == nullptr; }
    AudioMixer& Mixer() { return m_Mixer; }

    // Adds or replaces a clip under `name` (mono 16-bit samples).
    void RegisterClip(std::string name, std::vector<std::int16_t> samples, int sampleRate);
    bool HasClip(std::string_view name) const;
    float ClipSeconds(std::string_view name) const;  // 0 for unknown clips
    // The clip's id in the current backend; 0 when unknown or silent.
    ClipId FindClip(std::string_view name) const;

    // Plays `event` with its pitch times `pitchScale`; `position` null plays
    // it non-positionally. Unknown clips log once per name and play nothing.
    VoiceId Play(const SoundEvent& event, float pitchScale = 1.f, const Vec3* position = nullptr,
                 bool loop = false);
    void Stop(VoiceId voice);
    void SetVoiceGain(VoiceId voice, float gain);

    // Where positional sounds are heard from (the rendering camera). Until
    // it is first set, positional sounds play non-positionally.
    void SetListener(Vec3 position);

    // One frame of `dt` real seconds. The World hook calls it; tests without
    // a World may call it directly.
    void Update(float dt);

private:
    AudioSystem();
    struct Clip {
        std::vector<std::int16_t> samples;  // empty until needed if `make` is set
        int sampleRate = 0;
        std::size_t frames = 0;
        std::vector<std::int16_t> (*make)() = nullptr;
        ClipId id = 0;  // in the current backend
    };
    void AddStandardClips();
    ClipId Load(Clip& clip);
    void ApplyGroupGains();
    void AttachToWorld();

    std::unique_ptr<AudioBackend> m_Backend;
    AudioMixer m_Mixer;
    std::unordered_map<std::string, Clip> m_Clips;
    std::unordered_set<std::string> m_WarnedClips;
    bool m_ListenerSet = false;
};

}  // namespace engine
