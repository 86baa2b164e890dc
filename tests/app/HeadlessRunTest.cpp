#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/Program.h"
#include "app/ScriptEvents.h"
#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "app/ProgramRun.h"
#include "run/RunFixture.h"

using namespace Tarnwick::App;

namespace {
// Runs the program as `pibbet --headless ...` would and returns its summary fields.
std::map<std::string, std::string> RunHeadless(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--autostart"});
    const auto data = testsupport::FreshDataFolder();
    args.push_back("--data-dir");
    args.push_back(data.string());
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(args, options, error), ParseResult::Run) << error;
    testing::internal::CaptureStdout();
    const int code = Run(options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    std::map<std::string, std::string> fields = testsupport::SummaryFields(out);
    EXPECT_FALSE(fields.empty()) << out;
    if (fields.empty()) return fields;
    fields["_line"] = testsupport::SummaryLine(out);
    std::filesystem::remove_all(data);
    return fields;
}

// Named after the process too: two suites running at once on one machine
// must not read or remove each other's scripts. They go when the program
// does, so a shared temporary folder does not fill with every run's scripts.
std::string WriteScript(const std::string& name, const std::string& text) {
    struct Written {
        std::vector<std::filesystem::path> paths;
        ~Written() {
            std::error_code ignored;
            for (const auto& p : paths) std::filesystem::remove(p, ignored);
        }
    };
    static Written written;
    auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(path) << text;
    written.paths.push_back(path);
    return path.string();
}
}  // namespace

// On an empty track (a one-segment library of its own) the run ramps its
// speed for a whole minute.
TEST(HeadlessRun, SixtySecondsWithoutInput) {
    auto s = RunHeadless({"--frames", "3600", "--segments", "tests/support/segments/quiet"});
    EXPECT_EQ(s["frames"], "3600");
    EXPECT_EQ(s["state"], "running");
    EXPECT_EQ(s["lane"], "Mid");
    const int meters = std::stoi(s["meters"]);
    EXPECT_NEAR(meters, 940, 10);
    EXPECT_NEAR(std::stoi(s["score"]), meters, 1) << "the score counts every meter, across origin shifts";
    EXPECT_NEAR(std::stof(s["speed"]), 142.7f, 0.6f);
}

// On the game's own track a runner left alone meets obstacles in the middle
// lane, and on some seeds collects coins on the way.
TEST(HeadlessRun, ALeftAloneRunnerMeetsObstaclesAndCoins) {
    int seedsWithCoins = 0;
    for (const char* seed : {"1", "2", "3", "4", "5", "6"}) {
        SCOPED_TRACE(seed);
        auto s = RunHeadless({"--frames", "3600", "--seed", seed});
        EXPECT_GE(std::stoi(s["stumbles"]) + std::stoi(s["crashes"]), 1);
        EXPECT_EQ(s["lane"], "Mid");
        seedsWithCoins += std::stoi(s["coins"]) > 0;
    }
    EXPECT_GE(seedsWithCoins, 1);
}

TEST(HeadlessRun, ScriptedCommandsSteerTheRunner) {
    struct Case {
        const char* script;
        const char* lane;
    };
    const Case cases[] = {
        {R"([{"t": 1.0, "type": "command", "command": "left"}])", "Left"},
        {R"([{"t": 1.0, "type": "command", "command": "right"}, {"t": 1.5, "type": "command", "command": "right"}])",
         "Right"},
        {R"([{"t": 1.0, "type": "command", "command": "left"}, {"t": 1.5, "type": "command", "command": "right"}])",
         "Mid"},
        // A leftward touch swipe of a fifth of the screen width, a mouse drag, a tap.
        {R"([{"t": 1.0, "type": "pointer_down", "id": 0, "x": 270, "y": 480},
             {"t": 1.05, "type": "pointer_move", "id": 0, "x": 216, "y": 480},
             {"t": 1.1, "type": "pointer_move", "id": 0, "x": 162, "y": 480},
             {"t": 1.15, "type": "pointer_up", "id": 0, "x": 162, "y": 480}])",
         "Left"},
        {R"([{"t": 1.0, "type": "pointer_down", "device": "mouse", "x": 270, "y": 480},
             {"t": 1.05, "type": "pointer_move", "device": "mouse", "x": 216, "y": 480},
             {"t": 1.1, "type": "pointer_move", "device": "mouse", "x": 162, "y": 480},
             {"t": 1.15, "type": "pointer_up", "device": "mouse", "x": 162, "y": 480}])",
         "Left"},
        {R"([{"t": 1.0, "type": "pointer_down", "id": 0, "x": 270, "y": 480},
             {"t": 1.05, "type": "pointer_up", "id": 0, "x": 271, "y": 480}])",
         "Mid"},
        {R"([{"t": 1.0, "type": "key_down", "key": "Right"}, {"t": 1.1, "type": "key_up", "key": "Right"}])", "Right"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto s = RunHeadless({"--frames", "180", "--script", WriteScript("pibbet-script-" + std::to_string(i++), c.script)});
        EXPECT_EQ(s["lane"], c.lane);
    }
}

// Scripted "up" and "down" reach the runner: a jump of about 0.89 s in the
// air, then a roll.
struct ScriptedRun : testsupport::RunFixture {
    void TearDown() override {
        engine::Script::Clear();
        RunFixture::TearDown();
    }
};

TEST_F(ScriptedRun, UpJumpsForAboutAnAirTimeAndDownRolls) {
    Tarnwick::App::RegisterScriptEvents();
    std::string error;
    ASSERT_TRUE(engine::Script::LoadText(R"([{"t": 1.5, "type": "command", "command": "up"},
                                             {"t": 3.0, "type": "command", "command": "down"}])",
                                         error))
        << error;
    engine::Script::Attach(world);
    StartRun();
    int frames = 0;
    while (Runner().IsGrounded && frames < 120) {
        Step(1);
        ++frames;
    }
    ASSERT_FALSE(Runner().IsGrounded) << "the jump never started";
    EXPECT_NEAR(world.GetTime().realTime, 1.5, 0.05);
    int airborne = 0;
    while (!Runner().IsGrounded && airborne < 600) {
        Step(1);
        ++airborne;
    }
    EXPECT_NEAR((airborne + 1) * dt, 0.89f, 0.05f);
    EXPECT_FALSE(Runner().IsRolling());
    StepSeconds(3.05f - static_cast<float>(world.GetTime().realTime));
    EXPECT_TRUE(Runner().IsRolling());
    EXPECT_EQ(engine::Script::PendingEvents(), 0u);
}

// A seeded run is reproducible to the last digit. Change the expected line
// only on purpose, when the run's behaviour is meant to change. The magnet
// and the multiplier run through most of it, so what they pull in and count
// is part of the line.
TEST(HeadlessRun, GoldenSummary) {
    const std::string script = WriteScript("golden.json", R"([
      {"t": 2.0, "type": "powerup", "kind": "magnet"},
      {"t": 2.0, "type": "powerup", "kind": "x2"}])");
    auto a = RunHeadless({"--frames", "900", "--seed", "7", "--script", script});
    auto b = RunHeadless({"--frames", "900", "--seed", "7", "--script", script});
    std::filesystem::remove(script);
    EXPECT_EQ(a["_line"], b["_line"]);
    EXPECT_EQ(a["_line"],
              "summary frames=900 time=15.00 meters=126 score=126 coins=94 speed=114.9 lane=Mid state=ended"
              " pickups=0 stumbles=0 crashes=1 powerups=2 view=SaveMeView total_coins=0 best=0 skin=Pibbet keys=0");
}

TEST(Options, BadCommandLinesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        ParseResult result;
    };
    const Case cases[] = {
        {{"--bogus"}, ParseResult::Error},
        {{"--frames"}, ParseResult::Error},
        {{"--frames", "ten"}, ParseResult::Error},
        {{"--frames", "-5"}, ParseResult::Error},
        {{"--seed", "99999999999"}, ParseResult::Error},
        {{"--dt", "0"}, ParseResult::Error},
        {{"--dt", "nan"}, ParseResult::Error},
        {{"--ads"}, ParseResult::Error},
        {{"--ads", "sometimes"}, ParseResult::Error},
        {{"--ads", "nofill", "--autostart"}, ParseResult::Run},
        {{"--region"}, ParseResult::Error},
        {{"--region", "EEA"}, ParseResult::Error},
        {{"--region", "eea", "--splash", "--installer", "com.amazon.venezia"}, ParseResult::Run},
        {{"--installer"}, ParseResult::Error},
        {{"--help"}, ParseResult::Help},
        {{"--headless", "--frames", "10", "--seed", "3", "--dt", "0.02", "--tv", "--dev"}, ParseResult::Run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Options o;
        std::string error;
        EXPECT_EQ(ParseOptions(c.args, o, error), c.result);
        if (c.result == ParseResult::Error) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(Options, MalformedScriptsAreRefusedWithAReason) {
    Tarnwick::App::RegisterScriptEvents();
    const char* bad[] = {"not json", R"({"t": 1})", R"([{"type": "command"}])", R"([{"t": 1, "type": "warp"}])",
                         R"([{"t": -1, "type": "command"}])"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(engine::Script::LoadText(text, error));
        EXPECT_FALSE(error.empty());
    }
}

// Garbage in the settings file and in a saved record: the run still plays,
// each bad file is reported once, and later saves write good files.
TEST(HeadlessRun, BadFilesAtStartAreReportedOnceAndReplacedBySaves) {
    const auto data = testsupport::FreshDataFolder();
    std::filesystem::create_directories(data / "Pibbet" / "Pibbet");
    std::ofstream(data / "settings.json") << "{\"playTimes\": 3, oops";
    std::ofstream(data / "Pibbet" / "Pibbet" / "Coins") << "\x01\x02 not a record";

    Options options;
    std::string error;
    ASSERT_EQ(ParseOptions({"--headless", "--frames", "120", "--data-dir", data.string()}, options, error),
              ParseResult::Run);
    engine::LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Tarnwick::App::Run(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("summary frames=120"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "settings.json"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Coins"), 1);

    // The settings store was rewritten whole at exit.
    std::ifstream settings(data / "settings.json");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_EQ(text.str().front(), '{');
    engine::Settings::Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "settings.json"), 1) << "it now reads back without complaint";

    Tarnwick::Storage::Save(Tarnwick::SaveFloat{12.f}, "Pibbet", "Coins");
    EXPECT_EQ(Tarnwick::Storage::Load(Tarnwick::SaveFloat{}, "Pibbet", "Coins").value, 12.f);
    std::filesystem::remove_all(data);
}

// Through the real segments a runner given no input hits something: the run
// ends with one crash within a minute on most seeds.
TEST(HeadlessRun, NoInputCrashesWithinAMinuteOnMostSeeds) {
    int ended = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        auto s = RunHeadless({"--frames", "3600", "--seed", std::to_string(seed)});
        SCOPED_TRACE(s["_line"]);
        if (s["state"] == "ended") {
            ++ended;
            EXPECT_EQ(s["crashes"], "1");
        } else {
            EXPECT_EQ(s["crashes"], "0");
        }
    }
    EXPECT_GE(ended, 6);
}

// A newcomer left alone has eight seconds or more of track before the first
// obstacle in the middle lane, whatever the seed.
TEST(HeadlessRun, NoInputMeetsNothingInTheFirstEightSeconds) {
    for (int seed = 1; seed <= 8; ++seed) {
        auto s = RunHeadless({"--frames", "480", "--seed", std::to_string(seed)});
        SCOPED_TRACE(s["_line"]);
        EXPECT_EQ(s["state"], "running");
        EXPECT_EQ(s["crashes"], "0");
        EXPECT_EQ(s["stumbles"], "0");
    }
}

// A jetpack taken at the start flies over everything for its 12 s, and its
// coins in the sky count; the same seed without it has crashed by then.
TEST(HeadlessRun, AScriptedJetpackFliesOverTheObstaclesForItsDuration) {
    const std::string script = WriteScript("pibbet-jet.json", R"([{"t": 0.6, "type": "powerup", "kind": "jet"}])");
    for (int seed : {2, 7}) {
        SCOPED_TRACE(seed);
        auto flown = RunHeadless({"--frames", "750", "--seed", std::to_string(seed), "--script", script});
        auto walked = RunHeadless({"--frames", "750", "--seed", std::to_string(seed)});
        EXPECT_EQ(flown["state"], "running") << flown["_line"];
        EXPECT_EQ(flown["crashes"], "0");
        EXPECT_EQ(flown["powerups"], "1");
        EXPECT_GT(std::stoi(flown["coins"]), 10) << "coins in the sky";
        EXPECT_EQ(walked["state"], "ended") << walked["_line"];
        EXPECT_GT(std::stoi(flown["meters"]), std::stoi(walked["meters"]) + 30);
    }
    std::filesystem::remove(script);
}

// A scripted revival after a crash picks the run up with its speed and score.
TEST(HeadlessRun, AScriptedRevivalResumesWithSpeedAndScoreKept) {
    const std::string script = WriteScript("pibbet-revive.json", R"([{"t": 20.0, "type": "revive"}])");
    auto crashed = RunHeadless({"--frames", "1190", "--seed", "7"});
    auto revived = RunHeadless({"--frames", "1320", "--seed", "7", "--script", script});
    ASSERT_EQ(crashed["state"], "ended") << crashed["_line"];
    EXPECT_EQ(revived["state"], "running") << revived["_line"];
    EXPECT_EQ(revived["crashes"], "1");
    const int scoreAtCrash = std::stoi(crashed["score"]);
    EXPECT_GT(std::stoi(revived["score"]), scoreAtCrash) << "the score goes on from where it stood";
    EXPECT_LT(std::stoi(revived["score"]), scoreAtCrash + 40);
    // The speed curve ran on through the revive offer: faster, not back to the start.
    EXPECT_GT(std::stof(revived["speed"]), std::stof(crashed["speed"]));
    // Long after: the segments the blast cleared have been parked and reused
    // (a parked segment once reached for obstacles the blast had freed).
    auto later = RunHeadless({"--frames", "6000", "--seed", "7", "--script", script});
    EXPECT_EQ(later["frames"], "6000") << later["_line"];
    EXPECT_GT(std::stoi(later["meters"]), std::stoi(revived["meters"]));
    std::filesystem::remove(script);
}

// Banking moves the run's coins into the saved total once (a second bank in
// the same run adds only what came since), and the next run starts from it.
TEST(HeadlessRun, BankedCoinsAreSavedOnceAndFoundByTheNextRun) {
    const auto data = testsupport::FreshDataFolder();
    const std::string script =
        WriteScript("pibbet-bank.json", R"([{"t": 7.0, "type": "bank"}, {"t": 7.5, "type": "bank"}])");
    auto run = [&] {
        Options options;
        std::string error;
        EXPECT_EQ(ParseOptions({"--headless", "--autostart", "--frames", "460", "--seed", "7", "--script", script, "--data-dir",
                                data.string()},
                               options, error),
                  ParseResult::Run);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Tarnwick::App::Run(options), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        const auto at = out.find(" coins=");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 7));
    };
    const auto total = [] { return Tarnwick::Storage::Load(Tarnwick::SaveFloat{}, "Pibbet", "Coins").value; };

    const int first = run();
    ASSERT_GT(first, 0) << "the seeded run gathers a coin before it is banked";
    EXPECT_EQ(total(), static_cast<float>(first));
    const int second = run();
    EXPECT_EQ(total(), static_cast<float>(first + second)) << "the first run's coins were kept";
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}
