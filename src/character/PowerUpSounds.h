#pragma once
// What the power-ups sound like while they run: the jetpack's roar and the
// magnet's hum for as long as each lasts, and a ticking through the last two
// seconds of any power-up's time (faster, higher last tick), so a player
// hears one running out without looking at its badge. Sits beside the
// carrier and only listens to it.

#include <array>

#include "platform/audio/LoopingSound.h"
#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"

namespace Tarnwick {

class PowerUpSounds : public engine::Component {
public:
    engine::SoundEvent tickSound{"PowerUpTick", 0.5f};
    engine::LoopingSound jetpackLoop{engine::SoundEvent{"JetpackLoop", 0.45f}};
    engine::LoopingSound magnetHum{engine::SoundEvent{"MagnetHum", 0.35f}};
    float lastTickPitch = 1.5f;  // the tick at half a second left

    // Seconds left at which a tick sounds.
    static constexpr std::array<float, 4> kTicks = {2.f, 1.5f, 1.f, 0.5f};
    int TicksPlayed() const { return m_Ticks; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    std::array<float, 5> m_TimeLeft{};  // per item, last frame
    int m_Ticks = 0;
};

}  // namespace Tarnwick
