#pragma once
// A silent audio backend that keeps time like a real one: voices advance by
// the frame time times their pitch and end with their clip, unless looping.
// Headless runs use it, and tests read back what was played and how loud.
// Like a device it has a fixed number of voices (effects steal the oldest
// effect when all are busy), so playing never allocates.

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class NullAudio : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        VoiceParams params;
        float seconds = 0.f;  // playback position within the clip
    };

    static constexpr std::size_t kMaxVoices = 32;

    NullAudio();
    const char* Name() const override { return "null"; }
    ClipId LoadClip(std::span<const std::int16_t> samples, int sampleRate, int channels) override;
    bool NeedsSamples() const override { return false; }
    ClipId LoadClipLength(float seconds) override;
    VoiceId Play(const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVoiceGain(VoiceId voice, float gain) override;
    float VoiceSeconds(VoiceId voice) const override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoicePosition(VoiceId voice, Vec3 position) override;
    void SetGroupGain(AudioGroup group, float gain) override;
    void SetListener(Vec3 position) override { m_Listener = position; }
    void Update(float dt) override;

    // --- For tests --------------------------------------------------------
    const std::vector<Voice>& Voices() const { return m_Voices; }
    const Voice* Find(VoiceId voice) const;
    // What a voice would be heard at: its own gain times its group's.
    float EffectiveGain(VoiceId voice) const;
    float GroupGain(AudioGroup group) const { return m_GroupGain[static_cast<int>(group)]; }
    // Every Play request that got a voice, oldest first (the most recent
    // few thousand).
    const std::vector<VoiceParams>& History() const { return m_History; }
    std::size_t PlayCount() const { return m_PlayCount; }
    float ClipSeconds(ClipId clip) const;
    Vec3 Listener() const { return m_Listener; }

private:
    std::vector<float> m_ClipSeconds;  // by ClipId - 1
    std::vector<Voice> m_Voices;
    std::vector<VoiceParams> m_History;
    std::size_t m_PlayCount = 0;
    float m_GroupGain[kAudioGroupCount] = {1.f, 1.f};
    Vec3 m_Listener{0.f};
    VoiceId m_NextVoice = 1;
};

std::unique_ptr<AudioBackend> MakeNullAudio();

}  // namespace engine
