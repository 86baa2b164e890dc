/*
 * Turns the base sun direction about Y by the camera's yaw each late update and writes it to the
 * render environment.
 */
#include "art/SunFollowsView.h"

#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/render/RenderSystem.h"

namespace Tarnwick {

void SunFollowsView::OnLateUpdate() {
    const engine::CameraState& view = engine::CameraSystem::Of(GetWorld()).Output();
    const engine::Vec3 forward = view.FinalOrientation() * engine::Vec3(0.f, 0.f, 1.f);
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return;  // looking straight down: keep the last sun
    const float yaw = std::atan2(forward.x, forward.z);
    const float c = std::cos(yaw), s = std::sin(yaw);
    const engine::Vec3 b = baseDirection;
    // Facing +Z leaves the base unchanged; facing +X turns the default (-0.35, -0.85, 0.4) into
    // (0.4, -0.85, 0.35).
    engine::RenderSystem::Of(GetWorld()).environment.lightDirection = {b.x * c + b.z * s, b.y, -b.x * s + b.z * c};
}

}  // namespace Tarnwick
