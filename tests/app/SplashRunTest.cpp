#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/core/Settings.h"
#include "platform/services/Analytics.h"
#include "run/RunFixture.h"

using namespace Tarnwick::App;

namespace {
// One launch of `pibbet --headless ...` on the data folder `data`: the
// summary's view and the exit code.
struct Launch {
    int code = -1;
    std::string view;
    std::string line;
};

Launch RunOn(const std::filesystem::path& data, std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    args.push_back("--data-dir");
    args.push_back(data.string());
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(args, options, error), ParseResult::Run) << error;
    testing::internal::CaptureStdout();
    Launch out;
    out.code = Run(options);
    const std::string text = testing::internal::GetCapturedStdout();
    const auto at = text.rfind("summary ");
    if (at == std::string::npos) return out;
    out.line = text.substr(at, text.find('\n', at) - at);
    const auto v = out.line.find(" view=");
    if (v != std::string::npos) out.view = out.line.substr(v + 6, out.line.find(' ', v + 6) - v - 6);
    return out;
}

std::string Script(const std::filesystem::path& data, const std::string& name, const std::string& json) {
    const auto path = data / name;
    std::ofstream(path) << json;
    return path.string();
}

// Steps the age `steps` times (negative: down) and agrees.
std::string AgreeScript(const std::filesystem::path& data, int steps) {
    std::string events = "[";
    const char* button = steps < 0 ? "PrivacyView/AgeDownButton" : "PrivacyView/AgeUpButton";
    double t = 0.5;
    for (int i = 0; i < std::abs(steps); ++i, t += 0.6) {  // apart: no double click
        events += R"({"t":)" + std::to_string(t) + R"(,"type":"click","target":")" + button + "\"},";
    }
    events += R"({"t":)" + std::to_string(t + 0.1) + R"(,"type":"click","target":"PrivacyView/AgreeButton"}])";
    return Script(data, "agree.json", events);
}

int SettingsInt(const std::filesystem::path& data, const char* key) {
    engine::DataFolder::Set(data);
    engine::Settings::Load();
    return engine::Settings::GetInt(key, -1);
}
}  // namespace

// A first launch asks; agreeing fades into the menu; the next launch shows
// the logo only and still reaches the menu. Plain headless runs keep
// starting at the menu.
TEST(SplashRun, PrivacyIsAskedOnTheFirstLaunchOnly) {
    const auto data = testsupport::FreshDataFolder();
    EXPECT_EQ(RunOn(data, {"--frames", "30"}).view, "MainMenuView");
    EXPECT_EQ(RunOn(data, {"--splash", "--frames", "30"}).view, "PrivacyView");
    // 5 s of waiting and 1 s of fade after the agree at 0.7 s.
    Launch agreed = RunOn(data, {"--splash", "--frames", "480", "--script", AgreeScript(data, 0)});
    EXPECT_EQ(agreed.code, 0);
    EXPECT_EQ(agreed.view, "MainMenuView") << agreed.line;
    EXPECT_EQ(RunOn(data, {"--splash", "--frames", "30"}).view, "LogoView");
    EXPECT_EQ(RunOn(data, {"--splash", "--frames", "420"}).view, "MainMenuView");
    std::filesystem::remove_all(data);
}

// The answer the sponsor cards keep, by age and region, as the settings
// store remembers it.
TEST(SplashRun, TheRememberedConsentFollowsAgeAndRegion) {
    struct Case {
        std::vector<std::string> region;
        int steps;  // from 16
        int userConsent, childDirected;
    };
    const Case cases[] = {
        {{"--region", "eea"}, 0, 0, 0},
        {{"--region", "eea"}, 1, 1, 0},
        {{}, 0, 1, 0},
        {{"--region", "other"}, -3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.size() << " " << c.steps);
        const auto data = testsupport::FreshDataFolder();
        std::vector<std::string> args = {"--splash", "--frames", "240", "--script", AgreeScript(data, c.steps)};
        args.insert(args.end(), c.region.begin(), c.region.end());
        RunOn(data, args);
        EXPECT_EQ(SettingsInt(data, "ads_consent_given"), 1);
        EXPECT_EQ(SettingsInt(data, "ads_user_consent"), c.userConsent);
        EXPECT_EQ(SettingsInt(data, "ads_child_directed"), c.childDirected);
        std::filesystem::remove_all(data);
    }
}

// A played run's "Player Dead" report reaches analytics.jsonl only after a
// consent that allows it: not before any answer, not for a child of 13.
TEST(SplashRun, APlayedRunIsWrittenOnlyWhenConsentAllowsIt) {
    struct Case {
        bool answered;
        int steps;
        bool written;
    };
    const Case cases[] = {{false, 0, false}, {true, -3, false}, {true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answered << " " << c.steps);
        const auto data = testsupport::FreshDataFolder();
        if (c.answered) RunOn(data, {"--splash", "--frames", "240", "--script", AgreeScript(data, c.steps)});
        const Launch run = RunOn(data, {"--autostart", "--frames", "3600"});
        ASSERT_EQ(engine::Analytics::Count("Player Dead"), 1) << run.line;  // the run did end
        const auto file = data / engine::Analytics::kFileName;
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        if (c.written) {
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find(R"("event":"Player Dead")"), std::string::npos) << text;
        }
        std::filesystem::remove_all(data);
    }
}

// A player's windowed start opens on the splash; tests, bots and replays keep
// starting at the menu unless they ask for it.
TEST(SplashRun, WhichStartsOpenOnTheSplash) {
    struct Case {
        std::vector<std::string> args;
        bool splash;
    };
    const Case cases[] = {
        {{}, true},
        {{"--tv"}, true},
        {{"--headless"}, false},
        {{"--offscreen"}, false},
        {{"--headless", "--splash"}, true},
        {{"--offscreen", "--splash"}, true},
        {{"--autostart"}, false},
        {{"--autoplay"}, false},
        {{"--splash", "--autoplay"}, false},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        ASSERT_EQ(ParseOptions(c.args, options, error), ParseResult::Run) << error;
        EXPECT_EQ(StartsAtSplash(options), c.splash) << testing::PrintToString(c.args);
    }
}
