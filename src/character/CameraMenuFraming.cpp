/*
 * Works out the menu camera's pose afresh at the aim stage from the runner's position, the
 * window's size and the free band of the screen. Band turns canvas margins into screen shares, and
 * the callback turns those into a distance and a vertical shift. No pose is kept from one call to
 * the next.
 */
#include "character/CameraMenuFraming.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "character/Character.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace Tarnwick {

// Starts from the whole screen, which is also the answer without a canvas or a screen height. The
// clamps leave a band at least a tenth of the screen tall, so the caller can divide by its height.
void CameraMenuFraming::Band(float& top, float& bottom) const {
    top = 0.f;
    bottom = 1.f;
    const float screenH = static_cast<float>(engine::Application::ScreenHeight());
    const engine::Canvas* c = canvas.Get();
    if (!c || screenH <= 0.f) return;
    const float scale = c->ScaleFactor();
    top = std::clamp(bandTop * scale / screenH, 0.f, 0.9f);
    bottom = std::clamp(1.f - bandBottom * scale / screenH, top + 0.1f, 1.f);
}

bool CameraMenuFraming::PosesAlone() const { return (character ? character.Get() : Character::main.Get()) != nullptr; }

void CameraMenuFraming::PostPipelineStageCallback(engine::VirtualCamera&, engine::CameraStage stage,
                                                  engine::CameraState& state, float) {
    if (stage != engine::CameraStage::Aim) return;
    const Character* runner = character ? character.Get() : Character::main.Get();
    if (!runner) return;
    const float w = static_cast<float>(engine::Application::ScreenWidth());
    const float h = static_cast<float>(engine::Application::ScreenHeight());
    const float aspect = w > 0.f && h > 0.f ? w / h : 9.f / 16.f;
    float top = 0.f, bottom = 1.f;
    Band(top, bottom);

    const float tanHalf = std::tan(glm::radians(state.fieldOfView) * 0.5f);
    // Near enough to fill the band's height, far enough that the arms stay
    // inside a narrow portrait picture.
    const float byHeight = kRunnerFigureHeight / ((bottom - top) * fill * 2.f * tanHalf);
    const float byWidth = kRunnerFigureWidth / (0.8f * 2.f * tanHalf * aspect);
    // The larger distance meets both limits. With the whole screen free, a 60 degree field of view
    // and a 9:16 window, height asks for about 11.1 units and width for 15.4, so width decides.
    const float distance = std::max(byHeight, byWidth);

    const engine::Quat aim = engine::LookRotation(viewDirection);
    const engine::Vec3 forward = aim * engine::Vec3(0.f, 0.f, 1.f);
    const engine::Vec3 up = aim * engine::Vec3(0.f, 1.f, 0.f);
    const engine::Vec3 centre = runner->Owner().Position() + kRunnerFigureCentre;
    // Where the band's middle lies in the picture (1 the top edge, -1 the
    // bottom): the camera drops by as much as the figure must rise.
    const float middle = 1.f - (top + bottom);
    // A band from 0.2 to 0.6 gives a middle of 0.2, so the camera drops by a fifth of the
    // half-height seen at that distance.
    state.rawPosition = centre - forward * distance - up * (middle * distance * tanHalf);
    state.rawOrientation = aim;
    state.focus = centre;
    state.hasFocus = true;
}

}  // namespace Tarnwick
