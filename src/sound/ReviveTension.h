#pragma once
// The revive offer's own sound while its timer runs: a throbbing drone that
// swells as time runs out and a clock tick whose pace quickens from
// `slowTickSeconds` to `fastTickSeconds`, rising in pitch, so the player
// hears the offer slipping away instead of the silence after a crash.
// The offer is read, not held: `offerTimer` says what is left of its timer.

#include <functional>

#include "platform/audio/LoopingSound.h"
#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"

namespace Tarnwick {

class ReviveTension : public engine::Component {
public:
    // What is left of the offer's timer, 1 full .. 0 empty; below 0 while no
    // offer counts down. Set when the scene is built.
    std::function<float()> offerTimer;
    // True between the end of a run and its offer coming up: the drone
    // holds the moment, the ticks wait for the timer.
    std::function<bool()> offerComing;

    engine::SoundEvent tick{"ReviveTick", 0.6f};
    engine::LoopingSound drone{engine::SoundEvent{"ReviveDrone", 0.45f}};
    float slowTickSeconds = 0.5f;   // between ticks with the timer full
    float fastTickSeconds = 0.22f;  // between ticks as it empties
    float tickPitchRise = 0.5f;     // the last tick is this much higher (0.5: a fifth)
    float droneFloor = 0.55f;       // the drone's level with the timer full, 0..1

    bool IsSounding() const { return m_Active; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    bool m_Active = false;
    float m_UntilTick = 0.f;  // seconds of game time to the next tick
};

}  // namespace Tarnwick
