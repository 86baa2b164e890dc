#include "art/Spinner.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace Tarnwick::Art {

void Spinner::OnStart() { m_Base = Owner().LocalPosition(); }

void Spinner::OnUpdate() {
    m_Time += engine::Time::DeltaTime();
    const float t = m_Time + phase;
    Owner().SetLocalRotation(glm::angleAxis(glm::radians(degreesPerSecond * t), engine::Vec3(0, 1, 0)));
    if (bobHeight != 0.f) {
        Owner().SetLocalPosition(m_Base + engine::Vec3(0, bobHeight * std::sin(t * bobPerSecond * 6.2831853f), 0));
    }
}

}  // namespace Tarnwick::Art
