#pragma once
// Coins in the sky for a jetpack flight. While the runner cruises, rows of
// pooled coins are laid ahead of it at its cruising height, a run of them in
// one lane before the next lane, so a flight pays for steering. Laying stops
// early enough that the last coins are passed before the flight ends.
// The coins are the shared pool's "Coin" template; they go back to the pool
// like every coin (collected, or swept behind the camera).

#include <cstddef>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace Tarnwick {

class Character;

class JetpackCoins : public engine::Component {
public:
    engine::Ref<Character> runner;  // Character::main when empty
    std::string poolName = "GlobalPool";
    std::string coinTemplate = "Coin";
    float coinSpacing = 15.f;     // world units between coins along the track
    float layAhead = 300.f;       // world units ahead of the runner the row reaches
    int coinsPerLane = 10;        // coins in a lane before the row moves over
    float stopBeforeEnd = 1.5f;   // seconds of flight left when laying stops
    float startAfter = 1.0f;      // seconds into the flight (the climb) before the first coin

    int CoinsLaid() const { return m_Laid; }
    // Where the next coin of the row goes (world Z).
    float NextZ() const { return m_NextZ; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    static constexpr std::size_t kRootRoom = 256;
    bool m_Flying = false;
    float m_FlightTime = 0.f;
    float m_NextZ = 0.f;
    int m_Lane = 1;
    int m_InLane = 0;
    int m_Laid = 0;
    engine::Subscription m_ShiftSub;
};

}  // namespace Tarnwick
