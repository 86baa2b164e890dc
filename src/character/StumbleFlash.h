#pragma once
// Blinks the runner's model after a stumble: its renderers alternate between
// a hot tint and their own colours until the flash runs out.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace Tarnwick {

class StumbleFlash : public engine::Component {
public:
    engine::Ref<engine::SceneObject> model;  // whose renderers blink; the own object when empty
    engine::Vec4 flashTint{1.f, 0.35f, 0.3f, 1.f};
    float blinkInterval = 0.07f;  // seconds per half blink

    // Starts or restarts a flash of `seconds` of game time.
    void Flash(float seconds);
    bool IsFlashing() const { return m_Left > 0.f; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Apply(bool hot);
    std::vector<engine::Ref<engine::MeshRenderer>> m_Renderers;
    std::vector<engine::Vec4> m_Tints;  // the renderers' own tints
    float m_Left = 0.f;
    float m_Clock = 0.f;
    bool m_Hot = false;
};

}  // namespace Tarnwick
