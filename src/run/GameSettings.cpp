/*
 * Stores the frame-rate choice and applies it to the engine; storing alone changes nothing until
 * UpdateFps runs.
 */
#include "run/GameSettings.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace Tarnwick {

// A setting that was never saved reads as 0, which means 30 frames per second.
bool GameSettings::IsFps60Enabled() { return engine::Settings::GetInt(fps60Key, 0) == 1; }

void GameSettings::SetIsFps60Enabled(bool enabled) { engine::Settings::SetInt(fps60Key, enabled ? 1 : 0); }

void GameSettings::UpdateFps() {
    const bool sixty = IsFps60Enabled();
    engine::Application::SetTargetFrameRate(sixty ? 60 : 30);
    engine::Log::Info("FPS: ", sixty ? "60" : "30");
}

void GameSettings::OnUpdate() {
    // Only reports the mismatch; the target rate is left alone.
    if (engine::Application::TargetFrameRate() != 60 && IsFps60Enabled()) {
        engine::Log::Warning("Framerate is not 60 FPS but 60 FPS is enabled in settings.");
    }
}

}  // namespace Tarnwick
