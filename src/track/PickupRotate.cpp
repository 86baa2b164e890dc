#include "track/PickupRotate.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "track/VisibleObject.h"

namespace Tarnwick {

void PickupRotate::OnCreate() {
    if (auto* visible = Owner().GetComponentInChildren<VisibleObject>(true)) {
        m_HasVisibility = true;
        m_Visible = visible;
        m_Visibility = visible->OnVisibleChange.Subscribe([this](bool isVisible) { SetEnabled(isVisible); });
    }
    SetEnabled(false);
}

void PickupRotate::OnActivate() {
    z = Owner().Position().z;
    // A spinner with a visibility relay waits until it is first seen: out of
    // view (and in every headless run) nothing needs to turn.
    if (!m_HasVisibility) {
        SetEnabled(true);
    } else if (VisibleObject* visible = m_Visible.Get()) {
        SetEnabled(visible->IsVisible());
    }
}

void PickupRotate::OnUpdate() {
    if (!target) return;
    const float angle = static_cast<float>(engine::Time::GameTime()) * speed + z * rotatePhase;
    engine::Vec3 euler(0.f);
    euler[static_cast<int>(rotate)] = std::fmod(angle, 360.f);
    target->SetLocalRotation(engine::QuatFromEulerDegrees(euler));
}

}  // namespace Tarnwick
