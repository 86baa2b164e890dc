/*
 * Counts a flash down each frame and passes every colour change through one hot/cold switch, which
 * multiplies or restores the tints recorded at start.
 */
#include "character/StumbleFlash.h"

#include <cmath>

#include "platform/core/DisplaySettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace Tarnwick {

void StumbleFlash::OnStart() {
    engine::SceneObject& root = model ? *model : Owner();
    std::vector<engine::MeshRenderer*> found;
    root.GetComponentsInChildren(found, true);
    for (engine::MeshRenderer* r : found) {
        m_Renderers.emplace_back(r);
        // Same index as its renderer, since Apply pairs the two lists by position.
        m_Tints.push_back(r->tint);
    }
}

void StumbleFlash::Flash(float seconds) {
    m_Left = seconds;
    m_Clock = 0.f;
    Apply(true);
}

void StumbleFlash::OnUpdate() {
    if (m_Left <= 0.f) return;
    const float dt = engine::Time::DeltaTime();
    m_Left -= dt;
    // With blinkInterval 0.07, a clock of 0.10 gives step 1, own colours; 0.15 gives step 2, hot.
    m_Clock += dt;
    if (m_Left <= 0.f) {
        Apply(false);
        return;
    }
    // Reduced motion: a steady tint for the whole time, never a blink.
    Apply(engine::Display::Get().reduceMotion || static_cast<int>(std::floor(m_Clock / blinkInterval)) % 2 == 0);
}

void StumbleFlash::OnDisable() {
    // Without this, re-enabling would resume the interrupted flash.
    m_Left = 0.f;
    Apply(false);
}

void StumbleFlash::Apply(bool hot) {
    // Tints are written only when the state flips, not every frame.
    if (hot == m_Hot) return;
    m_Hot = hot;
    for (std::size_t i = 0; i < m_Renderers.size(); ++i) {
        if (m_Renderers[i]) m_Renderers[i]->tint = hot ? m_Tints[i] * flashTint : m_Tints[i];
    }
}

}  // namespace Tarnwick
