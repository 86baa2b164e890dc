#pragma once
// On the runner: the coin sound. Its pitch climbs a semitone per coin while
// the player collects a run of coins in the air, and falls back to the first
// note for a coin collected on the ground or on a deck.

#include <array>

#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class CharacterPickupParticles : public engine::Component {
public:
    // Coins taken together (the magnet) sound one note, not a stack of them.
    engine::SoundEvent CoinSound{"Coin", 0.8f, 1.f, engine::AudioGroup::Sounds, 0.f, true};
    float pitchRatio = 1.f;  // the pitch of the last play
    std::array<int, 17> pentatonicScale{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    float lastCoinPosition = 0.f;
    int coinStairway = 0;
    int flyWay = 0;
    float maxPitch = 1.f, minPitch = 1.f;
    // Pitch exponent of coins collected high in the air, from flyWay / 48.
    float (*compressCurve)(float) = [](float t) { return t < 0.f ? 0.f : (t > 1.f ? 1.f : t); };
    // A jetpack flight is on (the runner says so): its sky coins fly lower
    // than the high-air height, yet they are the slow climb of a flight,
    // not a stairway that tops out after sixteen coins.
    bool inFlight = false;

    void PickedupCoin(engine::SceneObject& pickup);
    // Coin sounds played since creation.
    int CoinsPlayed() const { return m_Played; }

protected:
    void OnStart() override { pitchRatio = 1.f; }

private:
    int m_Played = 0;
};

// True at the heights coins rest on (the ground, platforms, roofs).
bool IsRestingHeight(float y);

}  // namespace Tarnwick
