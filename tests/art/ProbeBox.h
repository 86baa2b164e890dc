#pragma once
// Where a rectangle of the world lands in a 540x960 offscreen picture, seen
// through the live camera and the world bend as the renderer draws it, so a
// render test can probe the pixels of one thing on screen.

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/RenderSystem.h"

namespace testsupport {

// `box` gets the pixel rectangle [x0, y0, x1, y1) (top row first) of the
// rectangle of half size `half` around `centre`, facing the camera, clamped
// to the picture.
inline void ProbeBox(engine::Vec3 centre, engine::Vec2 half, int box[4]) {
    const engine::ViewData view = engine::RenderSystem::ComputeView(540, 960);
    const engine::BendParameters& bend = engine::CurvedWorldController::Applied();
    auto pixel = [&](engine::Vec3 p) {
        const engine::Vec3 bent = engine::BendPoint(p, view.cameraPosition, bend);
        const engine::Vec4 clip = view.viewProjection * engine::Vec4(bent, 1.f);
        return engine::Vec2((clip.x / clip.w * 0.5f + 0.5f) * 540.f, (0.5f - clip.y / clip.w * 0.5f) * 960.f);
    };
    const engine::Vec2 a = pixel(centre - engine::Vec3(half.x, half.y, 0.f));
    const engine::Vec2 b = pixel(centre + engine::Vec3(half.x, half.y, 0.f));
    box[0] = std::clamp(static_cast<int>(std::min(a.x, b.x)), 0, 539);
    box[1] = std::clamp(static_cast<int>(std::min(a.y, b.y)), 0, 959);
    box[2] = std::clamp(static_cast<int>(std::max(a.x, b.x)) + 1, 1, 540);
    box[3] = std::clamp(static_cast<int>(std::max(a.y, b.y)) + 1, 1, 960);
}

}  // namespace testsupport
