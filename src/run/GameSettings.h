#pragma once
// The frame-rate setting: 60 frames per second when enabled, else 30.

#include <string_view>

#include "platform/core/Component.h"

namespace Tarnwick {

class GameSettings : public engine::Component {
public:
    static constexpr std::string_view fps60Key = "fps_60_enabled";

    static bool IsFps60Enabled();
    static void SetIsFps60Enabled(bool enabled);
    // Applies the setting to the engine's target frame rate.
    static void UpdateFps();

protected:
    void OnUpdate() override;
};

}  // namespace Tarnwick
