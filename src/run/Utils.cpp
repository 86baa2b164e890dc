/*
 * Applies start-up choices that depend on the device, the build type and the installing store,
 * which it learns through VoskAndroid and the engine's application object.
 */
#include "run/Utils.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/Analytics.h"
#include "run/VoskAndroid.h"

namespace Tarnwick::Utils {

void SetupTVMode() {
    using engine::ScreenOrientation;
    engine::Application::SetOrientation(ScreenOrientation::AutoRotation);
    engine::Application::RotationRules rules;  // everything allowed
    if (VoskAndroid::IsPlayingOnTV()) {
        // Replaces the automatic rotation set above, while the rules still leave both landscape
        // sides open.
        engine::Application::SetOrientation(ScreenOrientation::LandscapeLeft);
        rules.portrait = rules.portraitUpsideDown = false;
    } else if (engine::Application::IsDevelopmentBuild()) {
        // Automatic rotation stays, with no further limits.
    } else {
        engine::Application::SetOrientation(ScreenOrientation::Portrait);
        rules.landscapeLeft = rules.landscapeRight = false;
    }
    // Applied once for all three branches; a development build passes the rules on unchanged.
    engine::Application::SetRotationRules(rules);
}

std::string AnalyticsApiKey() {
    return engine::Settings::GetString(kAnalyticsApiKeySetting, kAnalyticsApiKey);
}

void SetupAnalytics() {
    const std::string installer = VoskAndroid::GetInstallerPackage();
    if (installer == VoskAndroid::AndroidAppStores::GoogleAppStore) {
        engine::Analytics::Initialize(AnalyticsApiKey());
    } else if (installer == VoskAndroid::AndroidAppStores::AmazonAppStore) {
        engine::Analytics::Initialize("Null");
    } else {
        // Inside the editor nothing is initialised and only the line below is logged; a device
        // build from an unknown installer gets the key.
        if (!engine::Application::IsEditor()) engine::Analytics::Initialize(AnalyticsApiKey());
        engine::Log::Info("Initialize a test version here but be warned.");
    }
}

void QuitGame() { engine::Application::Quit(); }

}  // namespace Tarnwick::Utils
