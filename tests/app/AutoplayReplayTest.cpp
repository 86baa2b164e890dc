// The bot plays through touch swipes, its run records and replays to the same
// summary and state, and a record that cannot be trusted is refused.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/core/Script.h"
#include "app/ProgramRun.h"
#include "platform/core/DataFolderFixture.h"
#include "run/RunFixture.h"

using namespace Tarnwick::App;

namespace {
using Outcome = testsupport::ProgramOutcome;

using testsupport::RunProgram;

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const auto& l : lines) out << l << "\n";
}

int Count(const std::vector<std::string>& lines, const std::string& piece) {
    int n = 0;
    for (const auto& l : lines) n += l.find(piece) != std::string::npos ? 1 : 0;
    return n;
}

class Recorded : public ::testing::Test {
protected:
    void SetUp() override {
        data = testsupport::FreshDataFolder();
        record = data / "run.jsonl";
    }
    void TearDown() override { std::filesystem::remove_all(data); }
    Outcome Replay(const std::filesystem::path& file) {
        return RunProgram({"--headless", "--dev", "--replay", file.string(), "--data-dir", (data / "replay").string()});
    }
    std::filesystem::path data, record;
};
}  // namespace

// A minute of the bot on a fixed seed: it lives, collects coins and does it
// all with pointer events; the record replays to the same summary and state
// hash each second, twice over, and a record with one swipe taken out says
// where it parts from the run.
TEST_F(Recorded, TheBotSurvivesAMinuteAndItsRunReplaysToTheSameState) {
    const Outcome played = RunProgram({"--headless", "--autoplay", "--seed", "7", "--frames", "3600", "--data-dir",
                                    (data / "play").string(), "--record", record.string()});
    ASSERT_EQ(played.code, 0) << played.err;
    const std::string summary = played.Summary();
    EXPECT_NE(summary.find("state=running"), std::string::npos) << summary;
    EXPECT_NE(summary.find("crashes=0"), std::string::npos) << summary;
    EXPECT_EQ(summary.find(" coins=0 "), std::string::npos) << summary;
    EXPECT_EQ(played.out.find("autoplay: lost"), std::string::npos) << played.out;

    const std::vector<std::string> lines = ReadLines(record);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_NE(lines.front().find("\"seed\":7"), std::string::npos) << lines.front();
    // Swipes: a finger down, moves on the next two frames, up. Apart from
    // them only the press of the menu's play button and a swipe under way at
    // the end may be there.
    int downs = 0, swipes = 0;
    long downFrame = -1, lastMove = -1;
    int moves = 0;
    for (const auto& l : lines) {
        if (l.find("\"pointer_") == std::string::npos) continue;
        const long frame = std::stol(l.substr(l.find("\"frame\":") + 8));
        if (l.find("\"pointer_down\"") != std::string::npos) {
            ++downs;
            downFrame = frame;
            moves = 0;
        } else if (l.find("\"pointer_move\"") != std::string::npos) {
            moves += frame > lastMove && frame > downFrame ? 1 : 0;
            lastMove = frame;
        } else if (moves == 2 && frame == downFrame + 2) {
            ++swipes;
        }
    }
    EXPECT_GT(swipes, 10) << "the bot swipes to stay alive";
    EXPECT_GE(swipes, downs - 2);
    EXPECT_EQ(Count(lines, "\"script\""), 0) << "the bot acts through the input system only";
    EXPECT_EQ(Count(lines, "\"hash\""), 60);
    EXPECT_NE(lines.back().find(summary), std::string::npos);

    for (int i = 0; i < 2; ++i) {
        const Outcome replayed = Replay(record);
        EXPECT_EQ(replayed.code, 0) << replayed.err;
        EXPECT_EQ(replayed.Summary(), summary);
        EXPECT_EQ(replayed.err, "");
    }

    // Without its 5th swipe the run parts from the record at the next check.
    std::vector<std::string> cut;
    int seen = 0;
    for (const auto& l : lines) {
        if (l.find("\"pointer_") != std::string::npos && l.find("\"pointer_down\"") != std::string::npos) ++seen;
        if (seen == 5 && l.find("\"pointer_") != std::string::npos) {
            if (l.find("\"pointer_up\"") != std::string::npos) seen = 6;
            continue;
        }
        cut.push_back(l);
    }
    const auto altered = data / "altered.jsonl";
    WriteLines(altered, cut);
    const Outcome diverged = Replay(altered);
    EXPECT_EQ(diverged.code, 1);
    EXPECT_NE(diverged.err.find("the replay diverges at frame "), std::string::npos) << diverged.err;
}

// The window gives the mouse the pointer id -1 and touches their finger ids
// (any non-negative int): a record holding them replays.
TEST_F(Recorded, PointerIdsTheWindowGivesReplay) {
    ASSERT_EQ(RunProgram({"--headless", "--seed", "3", "--frames", "120", "--data-dir", (data / "play").string(), "--record",
                          record.string()})
                  .code,
              0);
    std::vector<std::string> lines = ReadLines(record);
    ASSERT_GE(lines.size(), 2u);
    lines.insert(lines.begin() + 1,
                 {R"({"device":"mouse","event":"pointer_move","frame":1,"id":-1,"time":0.5,"x":270.0,"y":480.0})",
                  R"({"device":"touch","event":"pointer_move","frame":2,"id":2147483647,"time":0.5,"x":270.0,"y":480.0})"});
    WriteLines(record, lines);
    const Outcome o = RunProgram({"--headless", "--replay", record.string(), "--data-dir", (data / "replay").string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.Summary(), "");
}

// A record of a run in a real window (a virtual display stands in for the
// screen) replays headless to the same summary.
TEST_F(Recorded, AWindowedRunReplaysHeadlessToTheSameSummary) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::filesystem::path out = data / "window.out";
    const std::string command = "ALSOFT_DRIVERS=null xvfb-run -a env SDL_VIDEODRIVER=x11 '" + std::string(PIBBET_PROGRAM) +
                                "' --frames 90 --data-dir '" + (data / "play").string() + "' --record '" + record.string() +
                                "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::ReadAll(out);
    const std::string windowed = testsupport::SummaryLine(testsupport::ReadAll(out));
    ASSERT_NE(windowed, "") << testsupport::ReadAll(out);
    const Outcome o = RunProgram({"--headless", "--replay", record.string(), "--data-dir", (data / "replay").string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.Summary(), windowed);
}

// A FIFO (or any file that is not a plain one) named for the record is
// refused at once rather than blocking the start until a reader comes.
TEST_F(Recorded, ARecordIsWrittenOnlyToAPlainFile) {
    const std::filesystem::path fifo = data / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& target : {fifo, data}) {
        const Outcome o = RunProgram({"--headless", "--frames", "10", "--data-dir", (data / "play").string(), "--record", target.string()});
        EXPECT_EQ(o.code, 1) << target;
        EXPECT_NE(o.err.find("cannot write the record"), std::string::npos) << o.err;
    }
}

// A record made by another version, a damaged one, or no record at all is
// refused before the run with one line and status 2.
TEST_F(Recorded, RecordsThatCannotBeTrustedAreRefused) {
    ASSERT_EQ(RunProgram({"--headless", "--seed", "3", "--frames", "120", "--data-dir", (data / "play").string(), "--record",
                       record.string()})
                  .code,
              0);
    const std::vector<std::string> good = ReadLines(record);
    ASSERT_GE(good.size(), 3u);
    const std::string header = good.front();
    auto with = [&](std::vector<std::string> body) {
        std::vector<std::string> all{header};
        all.insert(all.end(), body.begin(), body.end());
        return all;
    };
    const std::string end = good.back();
    auto withFrameTime = [&](const std::string& dt) {
        const std::size_t at = header.find("\"dt\":") + 5;
        return std::string(header).replace(at, header.find(',', at) - at, dt);
    };
    std::string otherVersion = header;
    otherVersion.replace(otherVersion.find("\"version\":\"") + 11, 0, "9.");
    // A version with a line break and a terminal escape in it: the error is
    // still one line, with the control characters shown as '?'.
    std::string controlVersion = header;
    controlVersion.replace(controlVersion.find("\"version\":\"") + 11, 0, "9.\\n\\u001b[2J");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"another version", {otherVersion, end}, "was made by pibbet 9."},
        {"a version with control characters", {controlVersion, end}, "was made by pibbet 9.??[2J"},
        {"no header", {end}, "line 1 is not the header"},
        {"not JSON", with({"{\"frame\": 3, \"event\": ", end}), "line 2 is not a JSON object"},
        {"cut short", with({"{\"frame\":3,\"hash\":\"0123456789abcdef\"}"}), "no end line"},
        {"frames going back", with({"{\"frame\":9,\"hash\":\"0123456789abcdef\"}", "{\"frame\":3,\"hash\":\"0123456789abcdef\"}", end}),
         "line 3 goes back to frame 3"},
        {"unknown event", with({"{\"frame\":3,\"event\":\"teleport\",\"time\":0.1}", end}), "unknown \"event\""},
        {"pointer without a place", with({"{\"frame\":3,\"event\":\"pointer_down\",\"time\":0.1,\"device\":\"touch\",\"id\":0,\"y\":1}", end}),
         "needs a number \"x\""},
        {"a field too many", with({"{\"frame\":3,\"event\":\"key_down\",\"time\":0.1,\"key\":\"Left\",\"x\":1}", end}), "unknown field \"x\""},
        {"script event of no type", with({"{\"frame\":3,\"script\":{\"t\":1,\"type\":\"warp\"}}", end}), "script event has an unknown type"},
        {"nested deep", with({std::string(200, '[') + std::string(200, ']'), end}), "nests too deep"},
        {"a line too long", with({"{\"frame\":3,\"end\":\"" + std::string(5000, 'x') + "\"}"}), "longer than 4096 bytes"},
        {"after the end", with({end, end}), "follows the end line"},
        // A frame time the game's float cannot hold is no frame time, as --dt says.
        {"a frame time that rounds to nothing", {withFrameTime("1e-50"), end}, "needs a frame time \"dt\" between 0 and 1"},
        {"a frame time line of a subnormal", with({"{\"frame\":3,\"dt\":1e-40}", end}), "needs a frame time \"dt\" between 0 and 1"},
        // An end frame past the longest record would idle at the menu for days.
        {"an end at frame 1e9", with({"{\"frame\":1000000000,\"end\":\"summary\"}"}), "from 0 to 1080000"},
        {"a pointer id below the mouse's", with({"{\"frame\":3,\"event\":\"pointer_move\",\"time\":0.1,\"device\":\"mouse\",\"id\":-2,\"x\":1,\"y\":1}", end}),
         "needs a whole number \"id\" from -1 to 2147483647"},
    };
    for (const Case& c : cases) {
        const auto file = data / "bad.jsonl";
        WriteLines(file, c.lines);
        const Outcome o = Replay(file);
        EXPECT_EQ(o.code, 2) << c.name;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.name << ": " << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.name << ": " << o.err;
        EXPECT_EQ(o.out, "") << c.name;
    }
    for (const std::string& notAFile : {std::string("/dev/zero"), data.string(), (data / "missing.jsonl").string()}) {
        const Outcome o = Replay(notAFile);
        EXPECT_EQ(o.code, 2) << notAFile;
        EXPECT_NE(o.err.find("cannot read the record"), std::string::npos) << o.err;
    }
    EXPECT_EQ(RunProgram({"--headless", "--replay", record.string(), "--autoplay"}).code, 2);
}
