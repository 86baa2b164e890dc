#pragma once
// Turns its object about Y and bobs it up and down (coins, pickups), all on
// game time, so they stand still while the game is paused.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Tarnwick::Art {

class Spinner : public engine::Component {
public:
    float degreesPerSecond = 180.f;
    float bobHeight = 0.f;  // world units, peak to centre
    float bobPerSecond = 1.f;
    float phase = 0.f;      // seconds, so neighbours do not move in step
    // Degrees of extra turn per unit of track distance (world Z plus the
    // floating origin's shift): things in a row turn in a wave.
    float degreesPerUnitZ = 0.f;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Vec3 m_Base{0.f};
};

}  // namespace Tarnwick::Art
