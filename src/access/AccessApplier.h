#pragma once
// Applies the access settings that belong to no single system: the master
// volume (the mixer's master parameter), the interface scale (the HUD's and
// the toasts' canvases, whose controls sit at the screen's edges and so stay
// on screen at every scale), the colour palette of the world, the HUD's high
// contrast and the pause keys, which pause a run and resume a paused one.
// Applied at the first frame and after every change.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class UITextLabel;
enum class Key : std::uint8_t;
enum class GamepadButton : std::uint8_t;
}

namespace Tarnwick {

struct AccessValues;

class AccessApplier : public engine::Component {
public:
    // The canvases that follow the interface scale, by object name.
    static constexpr const char* kScaledViews[] = {"GameplayView", "ToastView", "CaptionView"};

    void Apply();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void ApplyHighContrast(bool on);
    void ResolvePauseBindings(const AccessValues& v);
    struct LabelLook {
        engine::Ref<engine::UITextLabel> label;
        float outlineWidth;
        engine::Vec4 outlineColor, color;
    };
    std::vector<LabelLook> m_Labels;  // the HUD's own look, restored when high contrast goes off
    // The pause bindings resolved from their names at every change, so a
    // frame only asks the devices (Unknown and Count: nothing bound).
    std::array<engine::Key, 2> m_PauseKeys{};
    engine::GamepadButton m_PauseButton{};
    bool m_PauseButtonBound = false;
    engine::Subscription m_Changed;
};

}  // namespace Tarnwick
