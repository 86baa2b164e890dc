/*
 * Checks the age stepper and consent rules of the splash screen, the analytics event file, the
 * report and duration helpers, and the set-up that follows installer, platform and device. Most
 * tests walk a table of cases and name the failing row through a trace or message. Application
 * info, settings, the installer package and the analytics services are shared by the whole
 * process, so tests set them before the call under test and put them back or shut them down
 * afterwards. The file tests work in a fresh data folder and read back what was written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Clock.h"
#include "run/Constants.h"
#include "run/RunFixture.h"
#include "run/SplashManager.h"
#include "run/Utils.h"

using namespace Tarnwick;

namespace {
// Returns one entry per line without its line break. A file that cannot be opened gives an empty
// list, so a caller checks the size before indexing.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

// The age buttons step by one and the age stays within 7..100, however
// often a player presses; the label hears every change.
TEST(Splash, AgeStepperClampsAndTellsTheLabel) {
    engine::World world;
    SplashManager& splash = world.CreateObject("Splash").AddComponent<SplashManager>();
    std::vector<std::string> heard;
    auto sub = splash.UpdateAgeText.Subscribe([&](const std::string& t) { heard.push_back(t); });
    EXPECT_EQ(splash.age, 16);
    // Twenty steps down from 16 would reach -4; the age stops at 7 after nine of them.
    for (int i = 0; i < 20; ++i) splash.PrivacyViewOnClickStepper(-1);
    EXPECT_EQ(splash.age, 7);
    EXPECT_EQ(heard.back(), "7");
    splash.PrivacyViewOnClickStepper(+1);
    EXPECT_EQ(heard.back(), "8");
    splash.PrivacyViewOnClickStepper(+500);
    EXPECT_EQ(splash.age, 100);
    splash.PrivacyViewOnClickStepper(-500);
    EXPECT_EQ(splash.age, 7);
    // The count is 20 + 1 + 1 + 1 calls. The label is told on each press, including the eleven at
    // the lower limit that leave the age at 7.
    EXPECT_EQ(heard.size(), 23u);
}

// User consent: always outside the economic area (an unknown region counts
// as outside), inside it only above 16. Child protection: lifted above 13.
TEST(Splash, ConsentByAgeAndRegion) {
    using R = Privacy::Region;
    struct Case {
        int age;
        R region;
        bool user, childProtection;
    };
    // The rows sit on both sides of each limit: 16 and 17 for consent inside the area, 13 and 14
    // for child protection. A true childProtection means the protection is lifted, so false marks
    // the protected child, which is the sense SetConsent's second argument has in the tests below.
    const Case cases[] = {
        {16, R::InEEA, false, true},    {17, R::InEEA, true, true},     {13, R::InEEA, false, false},
        {14, R::InEEA, false, true},    {7, R::NotInEEA, true, false},  {13, R::NotInEEA, true, false},
        {14, R::NotInEEA, true, true},  {16, R::Unknown, true, true},   {100, R::InEEA, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " region " << static_cast<int>(c.region));
        const SplashManager::Consent got = SplashManager::ConsentFor(c.age, c.region);
        EXPECT_EQ(got.user, c.user);
        EXPECT_EQ(got.childProtection, c.childProtection);
    }
}

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_Data = testsupport::FreshDataFolder();
        engine::DataFolder::Set(m_Data);
        // A service left initialised by an earlier test would add its own lines to the file and
        // upset the counts.
        engine::Analytics::Shutdown();
    }
    void TearDown() override {
        // Analytics stops before its folder is removed, so no service is left running over a
        // deleted file.
        engine::Analytics::Shutdown();
        std::filesystem::remove_all(m_Data);
    }
    std::filesystem::path File() const { return m_Data / engine::Analytics::kFileName; }
    std::filesystem::path m_Data;
};

// Before consent, and for a protected child even with it, an event is
// recorded for the session but never written.
TEST_F(AnalyticsFile, NothingIsWrittenWithoutConsentOrForAProtectedChild) {
    // Both services are initialised first, which leaves consent as the only thing that can hold
    // the events back.
    engine::Analytics::Initialize(Utils::kAnalyticsApiKey);
    engine::Analytics::InitializeSecond();
    engine::Analytics::LogEvent("Player Dead", {{"Score", "10"}});
    engine::Analytics::SetConsent(true, false);  // agreed, but 13 or younger
    engine::Analytics::LogEvent("Game over", {{"Score", "10"}});
    engine::Analytics::SetConsent(false, true);  // older, but no consent
    engine::Analytics::LogEvent("Game over", {{"Score", "10"}});
    // Not even an empty file may appear.
    EXPECT_FALSE(std::filesystem::exists(File()));
    // Both "Game over" events are counted although neither was written; the first event had
    // another name.
    EXPECT_EQ(engine::Analytics::Count("Game over"), 2);
}

// With consent each initialised service appends one JSON line per event:
// the service, the name and at most five parameters, values cut at 64
// characters, nothing else.
TEST_F(AnalyticsFile, ConsentedEventsAreOneLinePerServiceWithNoMoreThanTheReport) {
    engine::Analytics::SetConsent(true, true);
    engine::Analytics::LogEvent("Game over", {{"Score", "1"}});  // no service yet
    engine::Analytics::Initialize(Utils::kAnalyticsApiKey);
    engine::Analytics::LogEvent("Game over", {{"Score", "1"}});
    engine::Analytics::InitializeSecond();
    // Six parameters go in, one over the limit, and the 80-character segment name is longer than a
    // value may be. The checks below expect DeviceId to be dropped and the name to be cut.
    engine::Analytics::LogEvent("Player Dead", {{"PlayTime", "00:01:00"},
                                                {"Score", "250"},
                                                {"CollectedCoins", "3"},
                                                {"LastSegment", std::string(80, 's')},
                                                {"TotalCoins", "40"},
                                                {"DeviceId", "not-this"}});
    const std::vector<std::string> lines = Lines(File());
    // The first event finds no service and writes nothing, the second writes one line and the
    // third writes two, so 0 + 1 + 2 = 3. The last line belongs to the second service.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["service"], "first");
    const auto last = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(last["service"], "second");
    EXPECT_EQ(last["event"], "Player Dead");
    // The three keys are service, event and parameters; any further field added to the line fails
    // here.
    EXPECT_EQ(last.size(), 3u);
    EXPECT_EQ(last["parameters"].size(), 5u);
    EXPECT_FALSE(last["parameters"].contains("DeviceId"));
    EXPECT_EQ(last["parameters"]["LastSegment"].get<std::string>().size(), engine::Analytics::kMaxValue);
}

TEST(Constants, ReportHasFiveEntriesInOrderAndPlayTimeReadsAsAClock) {
    const engine::Analytics::Parameters report = Constants::GetAnalyticsReport();
    ASSERT_EQ(report.size(), 5u);
    const char* keys[] = {"PlayTime", "Score", "CollectedCoins", "LastSegment", "TotalCoins"};
    // Keys are compared by position, so reordering the report fails as surely as renaming an
    // entry.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(report[static_cast<std::size_t>(i)].first, keys[i]);

    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are dropped, so 59.9 reads as 59 seconds, and 3725 is 3600 + 120 + 5. Hours wrap
    // after a day: 90000 - 86400 leaves 3600, one hour. Negative time reads as zero.
    const Case cases[] = {{0.0, "00:00:00"},     {59.9, "00:00:59"},   {3599.0, "00:59:59"},
                          {3725.0, "01:02:05"},  {86399.0, "23:59:59"}, {90000.0, "01:00:00"},
                          {-3.0, "00:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(Constants::FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(Constants, WeekendHasItsOwnInterstitialKey) {
    using engine::Clock::Local;
    struct Case {
        int day;  // December 2026
        bool weekend;
    };
    // The 26th and 27th are a Saturday and a Sunday, with the weekday on either side. Each is
    // tested in its last second, so a day that changed too early would pick the wrong key.
    const Case cases[] = {{25, false}, {26, true}, {27, true}, {28, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Constants::Analytics::RemoteWaitMinInterstitialKey(Local(2026, 12, c.day, 23, 59, 59)),
                  c.weekend ? "wait_interstitial_minutes_WKND" : "wait_interstitial_minutes")
            << c.day;
    }
}

// The first analytics service's key follows the store that installed the
// game; an unknown installer gets the key and a warning line, and in the
// editor it is not initialised at all.
TEST(Utils, SetupAnalyticsByInstaller) {
    const engine::Application::Info saved = engine::Application::Get();
    struct Case {
        const char* installer;
        engine::Platform platform;
        bool initialised;
        const char* key;
        bool warned;
    };
    // The "Null" row still counts as initialised: that installer changes the key, not whether the
    // service starts. In the last row the platform outweighs the installer, since the same package
    // that starts without a warning on Android gets one in the editor and no service.
    const Case cases[] = {
        {"com.android.vending", engine::Platform::Android, true, "PBTEST00000000000001", false},
        {"com.amazon.venezia", engine::Platform::Android, true, "Null", false},
        {"com.huawei.appmarket", engine::Platform::Android, true, "PBTEST00000000000001", true},
        {"", engine::Platform::Linux, true, "PBTEST00000000000001", true},
        {"com.android.vending", engine::Platform::WindowsEditor, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installer);
        engine::Application::Info info = saved;
        info.platform = c.platform;
        engine::Application::Configure(info);
        engine::AndroidBridge::SetInstallerPackage(c.installer);
        // Platform and installer are in place before SetupAnalytics runs, and the shutdown clears
        // the previous row's service, so the checks see this row alone.
        engine::Analytics::Shutdown();
        // The capture is made anew for each row; one shared by all rows would still hold an
        // earlier warning.
        engine::LogCapture log;
        Utils::SetupAnalytics();
        EXPECT_EQ(engine::Analytics::IsInitialized(engine::Analytics::Service::First), c.initialised);
        EXPECT_EQ(engine::Analytics::ApiKey(), c.key);
        EXPECT_EQ(log.Contains("Initialize a test version here but be warned."), c.warned);
    }
    EXPECT_EQ(Utils::kAnalyticsApiKey.size(), 20u);
    engine::AndroidBridge::SetInstallerPackage({});
    engine::Analytics::Shutdown();
    engine::Application::Configure(saved);
}

// A key set in the settings store replaces the built-in test key; without
// one the services start with the test key.
TEST(Utils, AnalyticsKeyComesFromTheSettings) {
    // A stored key would hide the built-in one, so it is removed before the default is read.
    engine::Settings::DeleteKey(Utils::kAnalyticsApiKeySetting);
    EXPECT_EQ(Utils::AnalyticsApiKey(), "PBTEST00000000000001");
    // This installer is one that receives the key without a warning, as the table above shows, so
    // the stored key can be seen to reach the service.
    engine::AndroidBridge::SetInstallerPackage("com.android.vending");
    engine::Settings::SetString(Utils::kAnalyticsApiKeySetting, "STOREKEY000000000042");
    engine::Analytics::Shutdown();
    Utils::SetupAnalytics();
    EXPECT_EQ(engine::Analytics::ApiKey(), "STOREKEY000000000042");
    // Left in place, the stored key would replace the test key that the installer table expects.
    engine::Settings::DeleteKey(Utils::kAnalyticsApiKeySetting);
    engine::AndroidBridge::SetInstallerPackage({});
    engine::Analytics::Shutdown();
}

TEST(Utils, OrientationFollowsTheDevice) {
    const engine::Application::Info saved = engine::Application::Get();
    struct Case {
        bool tv, dev;
        engine::ScreenOrientation orientation;
        bool portraitAllowed, landscapeAllowed;
    };
    // The TV flag comes first: both TV rows give landscape whatever the build. Only off TV does a
    // development build matter, where it frees all directions instead of holding portrait.
    const Case cases[] = {
        {true, false, engine::ScreenOrientation::LandscapeLeft, false, true},
        {true, true, engine::ScreenOrientation::LandscapeLeft, false, true},
        {false, false, engine::ScreenOrientation::Portrait, true, false},
        {false, true, engine::ScreenOrientation::AutoRotation, true, true},
    };
    for (const Case& c : cases) {
        engine::Application::Info info = saved;
        info.tvDevice = c.tv;
        info.developmentBuild = c.dev;
        engine::Application::Configure(info);
        Utils::SetupTVMode();
        EXPECT_EQ(engine::Application::Orientation(), c.orientation);
        const auto rules = engine::Application::Rotation();
        // Each pair is read together, so true requires both directions of that kind to be allowed.
        EXPECT_EQ(rules.portrait && rules.portraitUpsideDown, c.portraitAllowed);
        EXPECT_EQ(rules.landscapeLeft && rules.landscapeRight, c.landscapeAllowed);
    }
    engine::Application::Configure(saved);
    // The last row leaves the orientation on AutoRotation, so it is set back to Portrait by a call
    // of its own.
    engine::Application::SetOrientation(engine::ScreenOrientation::Portrait);
}
