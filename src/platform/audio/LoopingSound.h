#pragma once
// A looping effect that comes and goes in ramps (an engine, a hum, a horn):
// it starts silent and glides to its level, follows level, pitch and
// position changes without steps, and fades out before it stops, so it
// never clicks on or off.

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundEvent.h"

namespace engine {

class LoopingSound {
public:
    LoopingSound() = default;
    explicit LoopingSound(SoundEvent event) : event(std::move(event)) {}
    ~LoopingSound();
    LoopingSound(const LoopingSound&) = delete;
    LoopingSound& operator=(const LoopingSound&) = delete;

    // The level to glide to, 0..1 of the event's volume (0 fades it out and
    // then stops the voice), and its pitch scale; `position` null plays it
    // non-positionally. Call every frame it should sound.
    void Set(float level, float pitch = 1.f, const Vec3* position = nullptr);
    // Advances the glide by `dt` real seconds.
    void Update(float dt);
    // At once, without a fade (the scene is going away).
    void Stop();

    bool IsPlaying() const { return m_Voice != 0; }
    float Level() const { return m_Level; }
    float Pitch() const { return m_Pitch; }

    SoundEvent event;
    float rampSeconds = 0.12f;  // from silence to full, and back

private:
    VoiceId m_Voice = 0;
    float m_Level = 0.f;
    float m_Target = 0.f;
    float m_Pitch = 1.f;
    Vec3 m_Position{0.f};
    bool m_Positional = false;
};

}  // namespace engine
