#pragma once
// What the engine needs from a sound device: 16-bit clips (mono, or stereo
// for music, which is never positional), voices that
// play them with a gain, a pitch and an optional position, and two mixer
// groups whose gains scale every voice in them. Backends (OpenAL, null) keep
// their state in their own source files.

#include <cstdint>
#include <span>

#include "platform/audio/SoundEvent.h"
#include "platform/core/Math.h"

namespace engine {

using ClipId = std::uint32_t;   // 0: no clip
using VoiceId = std::uint32_t;  // 0: no voice

inline constexpr int kAudioGroupCount = 2;

struct VoiceParams {
    ClipId clip = 0;
    float gain = 1.f;   // linear, before the group gain
    float pitch = 1.f;  // playback rate
    AudioGroup group = AudioGroup::Sounds;
    bool positional = false;
    Vec3 position{0.f};  // world position when positional
    float referenceDistance = 0.f;  // full level within it when positional; 0: the backend's own
    bool loop = false;
    float startSeconds = 0.f;  // where in the clip playback begins (a looping clip wraps it)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for log lines ("openal", "null", ...).
    virtual const char* Name() const = 0;

    // Copies the samples (interleaved when `channels` is 2); 0 (and one log
    // line) when the device refuses them.
    virtual ClipId LoadClip(std::span<const std::int16_t> samples, int sampleRate, int channels) = 0;
    // A backend that only keeps time takes a clip's length instead of its
    // samples, so headless runs never pay for synthesis.
    virtual bool NeedsSamples() const { return true; }
    virtual ClipId LoadClipLength(float /*seconds*/) { return 0; }

    // 0 when no voice is free; effects may steal the oldest effect voice.
    virtual VoiceId Play(const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    // Voice ids of finished voices read as not playing, never as another voice.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVoiceGain(VoiceId voice, float gain) = 0;
    // A playing voice's pitch and place change smoothly (a horn nearing).
    virtual void SetVoicePitch(VoiceId /*voice*/, float /*pitch*/) {}
    virtual void SetVoicePosition(VoiceId /*voice*/, Vec3 /*position*/) {}
    // Seconds into its clip a playing voice is; 0 when it is not playing.
    virtual float VoiceSeconds(VoiceId /*voice*/) const { return 0.f; }
    // Voices started between the two calls start on the same sample (the
    // layers of a tune stay in step); plain backends need nothing for it.
    virtual void BeginTogether() {}
    virtual void EndTogether() {}

    virtual void SetGroupGain(AudioGroup group, float gain) = 0;
    virtual void SetListener(Vec3 position) = 0;

    // Once per frame with the real time elapsed: reclaims finished voices.
    virtual void Update(float dt) = 0;
};

}  // namespace engine
