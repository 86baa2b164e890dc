/*
 * Plays small input scripts through the whole program without a display and checks what it reports
 * about its interface. RunWithScript puts the script into a fresh data folder, runs the program
 * with standard output captured, and takes the state and game time from the summary line. The
 * tests compare those fields, search the printed interface dump, or count warnings. A test that
 * looks at the log creates its LogCapture before the run, so that it is in place when the warnings
 * come.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/core/Log.h"
#include "run/RunFixture.h"

using namespace Tarnwick::App;

namespace {
// The defaults mark a run that printed no summary: the state stays empty, so a comparison with
// "running" or "paused" fails.
struct Output {
    int code = -1;
    std::string text;
    std::string state;  // of the summary line
    double time = 0.0;  // game time of the summary
};

// `pibbet --headless --dump-ui ...` on a quiet track, with a script.
Output RunWithScript(const std::string& script, std::vector<std::string> extra = {}) {
    const auto data = testsupport::FreshDataFolder();
    const auto scriptPath = data / "script.json";
    std::ofstream(scriptPath) << script;
    // 240 frames at 60 a second are 4 s of play, which leaves time after the scripted events at 1
    // to 2.1 s.
    std::vector<std::string> args = {"--headless", "--autostart", "--frames", "240", "--dump-ui", "--segments",
                                     "tests/support/segments/quiet", "--data-dir", data.string(),
                                     "--script", scriptPath.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(args, options, error), ParseResult::Run) << error;
    testing::internal::CaptureStdout();
    Output out;
    out.code = Run(options);
    out.text = testing::internal::GetCapturedStdout();
    // Searches from the end because the interface dump is printed before the summary.
    const auto at = out.text.rfind("summary ");
    if (at != std::string::npos) {
        std::istringstream line(out.text.substr(at));
        std::string pair;
        // Splits at white space and tests each word's start, so "time=15.00" gives 15.0 and words
        // with other prefixes are passed over.
        while (line >> pair) {
            if (pair.rfind("state=", 0) == 0) out.state = pair.substr(6);
            if (pair.rfind("time=", 0) == 0) out.time = std::stod(pair.substr(5));
        }
    }
    std::filesystem::remove_all(data);
    return out;
}
}  // namespace

TEST(InterfaceRun, AScriptedClickOnThePauseButtonAndTheBackKeyEachPauseTheRun) {
    struct Case {
        const char* name;
        const char* script;
        double pausedAt;  // game time stands still from here
    };
    const Case cases[] = {
        // A click is reported once the double-click window (0.25 s) has passed.
        {"click", R"([{"t": 2.0, "type": "click", "target": "GameplayView/PauseButton"}])", 2.25},
        {"mouse click", R"([{"t": 2.0, "type": "click", "target": "GameplayView/PauseButton", "device": "mouse"}])", 2.25},
        {"escape", R"([{"t": 2.0, "type": "key_down", "key": "Escape"}, {"t": 2.1, "type": "key_up", "key": "Escape"}])", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Output out = RunWithScript(c.script);
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.state, "paused");
        // An unpaused run would report about 4.00 s, so a time near 2.25 or 2.0 shows that the
        // clock stopped. The tolerance is one and a half frames, 0.025 s.
        EXPECT_NEAR(out.time, c.pausedAt, 1.5 / 60.0);
    }
}

TEST(InterfaceRun, DumpUiListsTheHudAndItsPauseButtonAndAMissingTargetIsOneWarning) {
    engine::LogCapture log;
    const Output out = RunWithScript(R"([{"t": 1.0, "type": "click", "target": "GameplayView/NoSuchButton"}])");
    EXPECT_EQ(out.state, "running");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no visible control \"GameplayView/NoSuchButton\""), 1);
    EXPECT_NE(out.text.find("view GameplayView state=Visible rect=0,0,540,960\n"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("control GameplayView/PauseButton type=UIButton rect=20,856,84,84 state=normal "
                            "interactable=1 selected=0\n"),
              std::string::npos)
        << out.text;
    // The summary stays the last line.
    EXPECT_EQ(out.text.rfind("summary "), out.text.rfind('\n', out.text.size() - 2) + 1);
}

// A target is the script's own text: an escape code or a line break in it
// must reach the terminal and the log as one printable line.
TEST(InterfaceRun, AMissingTargetIsQuotedAsOnePrintableLine) {
    engine::LogCapture log;
    // In the raw string these are still JSON escapes, decoded when the script is loaded. Each of
    // the three control characters becomes one question mark, and the name must not be cut at the
    // null character.
    const Output out = RunWithScript(R"([{"t": 1.0, "type": "click", "target": "\u001b[31mGameplayView\nNo\u0000Such"}])");
    EXPECT_EQ(out.state, "running");
    // Stops here if the warning is absent, since the loop below would then check nothing and pass.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning, "no visible control"), 1);
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.find("no visible control") == std::string::npos) continue;
        EXPECT_NE(line.text.find("\"?[31mGameplayView?No?Such\""), std::string::npos) << line.text;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // wrongly count as control characters.
        for (const char c : line.text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << line.text;
    }
}
