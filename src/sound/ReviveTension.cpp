#include "sound/ReviveTension.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace Tarnwick {

void ReviveTension::OnUpdate() {
    const float left = offerTimer ? offerTimer() : -1.f;
    if (!(left >= 0.f)) {
        drone.Set(offerComing && offerComing() ? droneFloor : 0.f);
        m_Active = false;
        drone.Update(engine::Time::UnscaledDeltaTime());
        return;
    }
    const float spent = 1.f - std::clamp(left, 0.f, 1.f);
    // The first tick lands as the offer appears: no gap between the crash
    // and the countdown being heard.
    if (!m_Active) m_UntilTick = 0.f;
    m_Active = true;
    drone.Set(droneFloor + (1.f - droneFloor) * spent);
    drone.Update(engine::Time::UnscaledDeltaTime());
    // Game time, as the timer itself runs: a paused offer stops ticking.
    m_UntilTick -= engine::Time::DeltaTime();
    if (m_UntilTick <= 0.f) {
        tick.Play(1.f + tickPitchRise * spent);
        m_UntilTick += slowTickSeconds + (fastTickSeconds - slowTickSeconds) * spent;
        m_UntilTick = std::max(m_UntilTick, 0.f);
    }
}

void ReviveTension::OnDisable() {
    drone.Stop();
    m_Active = false;
}

}  // namespace Tarnwick
