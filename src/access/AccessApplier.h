#pragma once
// Applies the access settings that belong to no single system: the master
// volume (the mixer's master parameter), the interface scale (the HUD's and
// the toasts' canvases, whose controls sit at the screen's edges and so stay
// on screen at every scale) and the pause keys, which pause a run and resume
// a paused one. Applied at creation and after every change.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tarnwick {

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
    engine::Subscription m_Changed;
};

}  // namespace Tarnwick
