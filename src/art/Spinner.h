#pragma once
// Turns its object about Y and bobs it up and down (coins, pickups).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Tarnwick::Art {

class Spinner : public engine::Component {
public:
    float degreesPerSecond = 180.f;
    float bobHeight = 0.f;  // world units, peak to centre
    float bobPerSecond = 1.f;
    float phase = 0.f;      // seconds, so neighbours do not move in step

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Vec3 m_Base{0.f};
    float m_Time = 0.f;
};

}  // namespace Tarnwick::Art
