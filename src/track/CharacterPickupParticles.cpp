/*
 * Chooses each coin's pitch from its height and from two counters carried between pickups, one for
 * flights and one for airborne runs; taking either path clears the other's counter.
 */
#include "track/CharacterPickupParticles.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "track/SegmentData.h"

namespace Tarnwick {

bool IsRestingHeight(float y) {
    if (y < 0.1f) return true;
    for (float h : kRestingHeights) {
        if (h > 0.f && std::fabs(y - h) < (h < 9.f ? 0.005f : 0.05f)) return true;
    }
    return false;
}

void CharacterPickupParticles::PickedupCoin(engine::SceneObject& pickup) {
    const float y = pickup.Position().y;
    float p;
    if (y > 80.f || inFlight) {
        coinStairway = 0;
        // With the default curve the pitch climbs from 1 to 2 over 48 coins, then holds.
        p = std::pow(2.f, compressCurve(static_cast<float>(flyWay) / 48.f));
        ++flyWay;
    } else {
        int n;
        if (IsRestingHeight(y)) {
            coinStairway = 0;
            flyWay = 0;
            n = pentatonicScale[0];
        } else {
            flyWay = 0;
            if (coinStairway < 16) ++coinStairway;
            n = pentatonicScale[static_cast<std::size_t>(coinStairway % 17)];
        }
        // Twelve steps double the pitch: a resting coin's 12 gives 1.0, the stairway's top note 28
        // about 2.52.
        p = std::pow(2.f, static_cast<float>(n) / 12.f) * 0.5f;
    }
    minPitch = maxPitch = p;
    pitchRatio = minPitch == maxPitch ? minPitch : engine::Random::Range(minPitch, maxPitch);
    CoinSound.Play(pitchRatio);
    ++m_Played;
    lastCoinPosition = y;
}

}  // namespace Tarnwick
