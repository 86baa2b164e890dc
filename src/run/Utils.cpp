/*
 * Free helpers that set the screen rotation, start analytics according to the installing store,
 * quit, and handle digits and label colours. They keep no state of their own: results go to the
 * engine's services or to the caller's arguments.
 */
#include "run/Utils.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/UITextLabel.h"
#include "platform/services/Analytics.h"
#include "run/VoskAndroid.h"

namespace Tarnwick::Utils {

void SetupTVMode() {
    using engine::ScreenOrientation;
    engine::Application::SetOrientation(ScreenOrientation::AutoRotation);
    engine::Application::RotationRules rules;  // everything allowed
    // The TV test comes first, so a development build on a TV is held to landscape as well.
    if (VoskAndroid::IsPlayingOnTV()) {
        engine::Application::SetOrientation(ScreenOrientation::LandscapeLeft);
        rules.portrait = rules.portraitUpsideDown = false;
    } else if (engine::Application::IsDevelopmentBuild()) {
        // Automatic rotation stays, with no further limits.
    } else {
        engine::Application::SetOrientation(ScreenOrientation::Portrait);
        rules.landscapeLeft = rules.landscapeRight = false;
    }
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
        // In the editor analytics is not started; only the line below is logged.
        if (!engine::Application::IsEditor()) engine::Analytics::Initialize(AnalyticsApiKey());
        engine::Log::Info("Initialize a test version here but be warned.");
    }
}

void QuitGame() { engine::Application::Quit(); }

// Counts the digits, then fills from the last place back: 407 gives size 3 and writes 7, 0, 4. The
// array never shrinks, so in one of five characters the last two keep their old contents. Negative
// values change nothing, like 0.
void IntToCharArray(int value, std::vector<char>& charArray) {
    if (value <= 0) return;
    int size = 0;
    for (int v = value; v > 0; v /= 10) ++size;
    if (static_cast<int>(charArray.size()) < size) charArray.resize(static_cast<std::size_t>(size));
    for (int i = size - 1; i >= 0; --i) {
        charArray[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

int CharToInt(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    engine::Log::Error("Input char is not a digit from 0 to 9.");
    // The same result as for '0', so only the log tells the two apart.
    return 0;
}

void UpdateMeshVertexColor(engine::UITextLabel& m_TextComponent, engine::Vec4 color) {
    // The layout has to exist before the characters are counted.
    if (!m_TextComponent.HasLayout()) m_TextComponent.ForceLayout();
    if (m_TextComponent.CharacterCount() == 0) return;
    m_TextComponent.SetVertexColors(engine::PackColor(color));
}

}  // namespace Tarnwick::Utils
