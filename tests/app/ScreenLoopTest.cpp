// The whole loop, headless, from a script as a player would click it: menu,
// run, crash, revive offer declined, game over, restart (through the sponsor
// card the first time), a second run, home. The coins of both runs are
// banked once each and the best score is on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/Program.h"
#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "app/ProgramRun.h"
#include "run/RunFixture.h"

using namespace Tarnwick::App;

namespace {
// Two runs on a track that always ends in a wall: 6 coins and a score of
// 56 each, with no input.
constexpr const char* kTwoRuns = R"([
 {"t": 0.5, "type": "click", "target": "MainMenuView/PlayButton"},
 {"t": 9.0, "type": "click", "target": "SaveMeView/CloseButton"},
 {"t": 12.0, "type": "click", "target": "GameOverView/RestartButton"},
 {"t": 16.8, "type": "click", "target": "SponsorView/CloseButton"},
 {"t": 17.5, "type": "click", "target": "MainMenuView/PlayButton"},
 {"t": 27.0, "type": "key_down", "key": "Escape"}, {"t": 27.1, "type": "key_up", "key": "Escape"},
 {"t": 30.0, "type": "click", "target": "GameOverView/HomeButton"}
])";

std::map<std::string, std::string> Play(const std::filesystem::path& data, const std::string& ads) {
    const auto script = data.parent_path() / (data.filename().string() + "-script.json");
    std::ofstream(script) << kTwoRuns;
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions({"--headless", "--frames", "2000", "--segments", "tests/support/segments/wall", "--ads", ads,
                            "--data-dir", data.string(), "--script", script.string()},
                           options, error),
              ParseResult::Run)
        << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    std::filesystem::remove(script);
    std::map<std::string, std::string> fields = testsupport::SummaryFields(out);
    EXPECT_FALSE(fields.empty()) << out;
    return fields;
}

float OnDisk(const std::filesystem::path& data, const char* name) {
    Tarnwick::App::StartUp(data, 1);
    return Tarnwick::Storage::Load(Tarnwick::SaveFloat{-1.f}, "Pibbet", name).value;
}
}  // namespace

TEST(ScreenLoop, AScriptPlaysTheLoopTwiceAndBanksBothRunsWithTheBestScore) {
    const auto data = testsupport::FreshDataFolder();
    auto s = Play(data, "fill");
    EXPECT_EQ(s["state"], "menu");
    EXPECT_EQ(s["view"], "MainMenuView");
    EXPECT_EQ(s["total_coins"], "12");
    EXPECT_EQ(s["best"], "56");
    EXPECT_EQ(OnDisk(data, "Coins"), 12.f);
    EXPECT_EQ(OnDisk(data, "BestScore"), 56.f);
    // One game over since the card closed; the card's close time is stored.
    EXPECT_EQ(engine::Settings::GetInt("playTimes", -1), 1);
    EXPECT_TRUE(engine::Settings::HasKey("LastInterstitial"));

    // The same loop again on the saves, with no cards at all: the clicks on
    // the card find nothing, and the coins add up.
    s = Play(data, "nofill");
    EXPECT_EQ(s["view"], "MainMenuView");
    EXPECT_EQ(s["total_coins"], "24");
    EXPECT_EQ(s["best"], "56");
    EXPECT_EQ(OnDisk(data, "Coins"), 24.f);
    std::filesystem::remove_all(data);
}

// Quit from the menu: the confirmation, a fade to black, and the program
// ends by itself, long before its frame limit, with its summary and saves
// (the music switched off on the way is kept).
TEST(ScreenLoop, QuittingFromTheMenuEndsTheProgramCleanly) {
    const auto data = testsupport::FreshDataFolder();
    const auto script = data.parent_path() / (data.filename().string() + "-quit.json");
    std::ofstream(script) << R"([
      {"t": 0.5, "type": "click", "target": "MainMenuView/SettingsButton"},
      {"t": 1.0, "type": "click", "target": "OptionsView/MusicToggle"},
      {"t": 1.5, "type": "click", "target": "OptionsView/BackButton"},
      {"t": 2.0, "type": "click", "target": "MainMenuView/QuitButton"},
      {"t": 2.5, "type": "click", "target": "QuitGameView/YesButton"}])";
    Options options;
    std::string error;
    ASSERT_EQ(ParseOptions({"--headless", "--frames", "3600", "--data-dir", data.string(), "--script", script.string()},
                           options, error),
              ParseResult::Run);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Tarnwick::App::Run(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("state=menu"), std::string::npos) << out;
    const auto frames = out.find("frames=");
    ASSERT_NE(frames, std::string::npos);
    EXPECT_LT(std::stol(out.substr(frames + 7)), 300) << "quit about 1 s after the confirmation";
    Tarnwick::App::StartUp(data, 1);
    EXPECT_EQ(engine::Settings::GetInt("MusicMute", 0), 1);
    engine::Application::ClearQuitRequest();
    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
}

// On a TV the remote alone carries the loop: OK on the selected Play, back
// to decline the offer, OK on Again, back to close the sponsor card (heard
// from the new scene's event system), and OK on Play again, which the menu
// has selected once more after the card went.
TEST(ScreenLoop, TheRemoteAloneCarriesTheLoopOnATv) {
    const auto data = testsupport::FreshDataFolder();
    const auto script = data.parent_path() / (data.filename().string() + "-remote.json");
    std::ofstream(script) << R"([
      {"t": 0.5, "type": "key_down", "key": "Enter"}, {"t": 0.6, "type": "key_up", "key": "Enter"},
      {"t": 9.0, "type": "key_down", "key": "Escape"}, {"t": 9.1, "type": "key_up", "key": "Escape"},
      {"t": 12.0, "type": "key_down", "key": "Enter"}, {"t": 12.1, "type": "key_up", "key": "Enter"},
      {"t": 17.0, "type": "key_down", "key": "Escape"}, {"t": 17.1, "type": "key_up", "key": "Escape"},
      {"t": 18.0, "type": "key_down", "key": "Enter"}, {"t": 18.1, "type": "key_up", "key": "Enter"}])";
    Options options;
    std::string error;
    ASSERT_EQ(ParseOptions({"--headless", "--tv", "--frames", "1200", "--segments", "tests/support/segments/wall",
                            "--data-dir", data.string(), "--script", script.string()},
                           options, error),
              ParseResult::Run);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Tarnwick::App::Run(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("state=running"), std::string::npos) << out;
    EXPECT_NE(out.find("view=GameplayView total_coins=6 best=56"), std::string::npos) << out;
    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
}

// Closing the game in the middle of a celebration keeps what was won: the
// free keys (the run ends 1.5 s into the reward's celebration) and a new
// best score (the run ends during the game over's count-up).
TEST(ScreenLoop, ClosingTheGameMidCelebrationKeepsTheKeysAndTheNewBest) {
    struct Case {
        const char* name;
        const char* script;
        const char* frames;
        const char* segments;
        float keys, coins, best;
    };
    const Case cases[] = {
        // The rewarded card completes 5 s after the press; the celebration lasts 6 s.
        {"free keys", R"([{"t": 0.5, "type": "click", "target": "MainMenuView/FreeRewardButton"}])", "420",
         "tests/support/segments/quiet", 3.f, 0.f, 0.f},
        // Game over shown at 9 s; the count-up ends 0.95 s later.
        {"count-up",
         R"([{"t": 0.5, "type": "click", "target": "MainMenuView/PlayButton"},
             {"t": 9.0, "type": "click", "target": "SaveMeView/CloseButton"}])",
         "564", "tests/support/segments/wall", 0.f, 6.f, 56.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = testsupport::FreshDataFolder();
        const auto script = data.parent_path() / (data.filename().string() + "-close.json");
        std::ofstream(script) << c.script;
        Options options;
        std::string error;
        ASSERT_EQ(ParseOptions({"--headless", "--frames", c.frames, "--segments", c.segments, "--ads", "fill",
                                "--data-dir", data.string(), "--script", script.string()},
                               options, error),
                  ParseResult::Run)
            << error;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Tarnwick::App::Run(options), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        auto s = testsupport::SummaryFields(out);
        if (c.keys > 0.f) EXPECT_EQ(s["view"], "RewardView") << "closed during the celebration";
        else EXPECT_EQ(s["view"], "GameOverView") << "closed during the count-up";
        EXPECT_EQ(OnDisk(data, "Keys"), c.keys > 0.f ? c.keys : -1.f);
        EXPECT_EQ(OnDisk(data, "Coins"), c.coins > 0.f ? c.coins : -1.f);
        EXPECT_EQ(OnDisk(data, "BestScore"), c.best > 0.f ? c.best : -1.f);
        std::filesystem::remove(script);
        std::filesystem::remove_all(data);
    }
}
