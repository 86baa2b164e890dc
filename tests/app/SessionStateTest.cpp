// Many program sessions share one test process. A session is to end the same
// whatever ran before it in the process: a quit, power-ups left on at the
// last frame, a run at full speed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "character/CarryItems.h"
#include "platform/core/Application.h"
#include "run/GameController.h"
#include "run/RunFixture.h"

namespace {
std::string Write(const std::filesystem::path& data, const std::string& name, const std::string& text) {
    const auto path = data.parent_path() / (data.filename().string() + "-" + name);
    std::ofstream(path) << text;
    return path.string();
}

// The probe: the menu's play button pressed through the interface, then a
// few seconds of running, so the menus, the single instances and the run's
// statics all take part.
testsupport::ProgramOutcome Probe(const std::filesystem::path& data, const std::string& script) {
    std::filesystem::remove_all(data / "probe");
    return testsupport::RunProgram({"--headless", "--frames", "600", "--seed", "3", "--data-dir",
                                    (data / "probe").string(), "--script", script});
}
}  // namespace

TEST(SessionState, ASessionIsNotAffectedByTheSessionsBeforeIt) {
    const auto data = testsupport::FreshDataFolder();
    const std::string play =
        Write(data, "play.json", R"([{"t": 0.5, "type": "click", "target": "MainMenuView/PlayButton"}])");
    const testsupport::ProgramOutcome first = Probe(data, play);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_NE(first.Summary().find("state=running"), std::string::npos) << first.Summary();

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
    };
    const std::vector<Case> cases = {
        {"a quit from the menu",
         {"--headless", "--frames", "600"},
         R"([{"t": 0.5, "type": "click", "target": "MainMenuView/QuitButton"},
             {"t": 1.0, "type": "click", "target": "QuitGameView/YesButton"}])"},
        {"every power-up still on at the last frame",
         {"--headless", "--autostart", "--frames", "150", "--segments", "tests/support/segments/quiet"},
         R"([{"t": 1.0, "type": "powerup", "kind": "x2"}, {"t": 1.1, "type": "powerup", "kind": "magnet"},
             {"t": 1.2, "type": "powerup", "kind": "sneaker"}, {"t": 1.3, "type": "powerup", "kind": "hoverboard"},
             {"t": 1.4, "type": "powerup", "kind": "jet"}])"},
        {"a long run at top speed", {"--headless", "--autostart", "--autoplay", "--frames", "15000", "--seed", "2"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        std::filesystem::remove_all(data / "before");
        args.insert(args.end(), {"--data-dir", (data / "before").string()});
        if (!c.script.empty()) args.insert(args.end(), {"--script", Write(data, "before.json", c.script)});
        const testsupport::ProgramOutcome before = testsupport::RunProgram(args);
        EXPECT_EQ(before.code, 0) << before.err;
        EXPECT_FALSE(before.Summary().empty()) << before.out;

        const testsupport::ProgramOutcome after = Probe(data, play);
        EXPECT_EQ(after.code, 0) << after.err;
        EXPECT_EQ(after.Summary(), first.Summary());
    }
    std::filesystem::remove_all(data);
    for (const char* name : {"-play.json", "-before.json"}) {
        std::filesystem::remove(data.parent_path() / (data.filename().string() + name));
    }
}

// What the earlier sessions could leave behind is what the summary cannot
// show directly: the run's statics are back to a fresh process's values at
// the start of the next session, before its scene exists.
TEST(SessionState, TheRunStaticsStartEachSessionAsInAFreshProcess) {
    const auto data = testsupport::FreshDataFolder();
    const std::string script = Write(data, "on.json",
                                     R"([{"t": 1.0, "type": "powerup", "kind": "x2"},
                                         {"t": 1.1, "type": "powerup", "kind": "magnet"},
                                         {"t": 1.2, "type": "powerup", "kind": "jet"}])");
    const testsupport::ProgramOutcome on =
        testsupport::RunProgram({"--headless", "--autostart", "--frames", "120", "--segments", "tests/support/segments/quiet",
                                 "--data-dir", (data / "on").string(), "--script", script});
    ASSERT_EQ(on.code, 0) << on.err;
    ASSERT_TRUE(Tarnwick::CarryItems::_haveJet && Tarnwick::CarryItems::_haveMagnet) << "the run ended with them on";
    ASSERT_EQ(Tarnwick::GameController::multiple, 2);
    ASSERT_GT(Tarnwick::GameController::GameSpeed, 0.f);
    engine::Application::Quit();

    // A session that stops before its first frame: a refused script.
    const std::string bad = Write(data, "bad.json", R"([{"t": 0.5, "type": "nonsense"}])");
    const testsupport::ProgramOutcome refused =
        testsupport::RunProgram({"--headless", "--data-dir", (data / "refused").string(), "--script", bad});
    EXPECT_EQ(refused.code, 2);
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_FALSE(Tarnwick::CarryItems::_haveJet || Tarnwick::CarryItems::_haveMagnet ||
                 Tarnwick::CarryItems::_haveSneaker || Tarnwick::CarryItems::_haveHoverboard);
    EXPECT_EQ(Tarnwick::GameController::multiple, 1);
    EXPECT_EQ(Tarnwick::GameController::GameSpeed, 0.f);
    std::filesystem::remove_all(data);
    for (const char* name : {"-on.json", "-bad.json"}) {
        std::filesystem::remove(data.parent_path() / (data.filename().string() + name));
    }
}
