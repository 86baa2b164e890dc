/*
 * Compares each power-up's time left with the value from the update before and plays a tick when
 * it passes one of `kTicks`; the two loops follow the jetpack's and the magnet's active flags.
 */
#include "character/PowerUpSounds.h"

#include "character/CarryItems.h"
#include "character/Item.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace Tarnwick {

void PowerUpSounds::OnUpdate() {
    const CarryItems* carrier = CarryItems::Get.Get();
    // Unscaled time, so the loops can still fade out while the time scale is 0.
    const float dt = GetWorld().GetTime().unscaledDeltaTime;
    // A paused game is silent; the loops fade and come back with it.
    const bool running = engine::Time::TimeScale() > 0.f;
    if (carrier) {
        for (std::size_t i = 0; i < carrier->_items.size(); ++i) {
            const Item* item = carrier->_items[i];
            if (!item) continue;
            // A stopped timer is remembered as 0, so neither a start nor a resume from a pause
            // counts as a downward crossing.
            const float left = item->IsActive ? item->_curTime : 0.f;
            const float before = m_TimeLeft[i];
            for (float at : kTicks) {
                // Crossed downwards this frame by a running timer.
                if (item->IsActive && before > at && left <= at) {
                    tickSound.Play(at == kTicks.back() ? lastTickPitch : 1.f);
                    ++m_Ticks;
                }
            }
            m_TimeLeft[i] = left;
        }
        jetpackLoop.Set(running && carrier->_JetPack.IsActive ? 1.f : 0.f);
        magnetHum.Set(running && carrier->_Magnet.IsActive ? 1.f : 0.f);
    } else {
        jetpackLoop.Set(0.f);
        magnetHum.Set(0.f);
    }
    jetpackLoop.Update(dt);
    magnetHum.Update(dt);
}

void PowerUpSounds::OnDisable() {
    jetpackLoop.Stop();
    magnetHum.Stop();
}

}  // namespace Tarnwick
