/*
 * Sets an object's turn, and its bob if it has one, afresh each frame from game time, so no error
 * builds up from frame to frame.
 */
#include "art/Spinner.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/levelgen/SegmentGenerator.h"

namespace Tarnwick::Art {

// The bob is added to this starting position, so it must be taken before the first update moves
// the object.
void Spinner::OnStart() { m_Base = Owner().LocalPosition(); }

void Spinner::OnUpdate() {
    // Wrapped before it becomes a float, so a long run keeps a smooth turn.
    const float t = static_cast<float>(std::fmod(engine::Time::GameTime(), 3600.0)) + phase;
    float degrees = degreesPerSecond * t;
    if (degreesPerUnitZ != 0.f) {
        const engine::SegmentGenerator* generator = engine::SegmentGenerator::Current.Get();
        const double distance = static_cast<double>(Owner().Position().z) + (generator ? generator->TotalShift() : 0.f);
        // Reduced to one turn while still a double: 1000 units at 0.5 degrees each make 500,
        // applied as 140.
        degrees += static_cast<float>(std::fmod(distance * degreesPerUnitZ, 360.0));
    }
    Owner().SetLocalRotation(glm::angleAxis(glm::radians(degrees), engine::Vec3(0, 1, 0)));
    if (bobHeight != 0.f) {
        Owner().SetLocalPosition(m_Base + engine::Vec3(0, bobHeight * std::sin(t * bobPerSecond * 6.2831853f), 0));
    }
}

}  // namespace Tarnwick::Art
