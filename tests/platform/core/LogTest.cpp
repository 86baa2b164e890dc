#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "support/AllocationCounter.h"

namespace {
namespace Log = engine::Log;
using testsupport::ReadAll;

// Each case has a folder for log files, a clock it moves by hand, and puts
// the real clock and the terminal's settings back afterwards.
class LogTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The clock captures this test object, so TearDown has to take it out again before the
        // object goes.
        Log::SetClock([this] { return m_Now; });
        Log::SetVerbose(false);
    }
    void TearDown() override {
        Log::CloseFile();
        Log::SetClock({});
        Log::SetVerbose(false);
        DataFolderTest::TearDown();
    }
    std::filesystem::path Logs() const { return Root() / "logs"; }
    // The file's lines without their time stamps.
    std::string FileText() const {
        // Falls back to the usual file name when the log gives no path, so the text can also be
        // read with no file open.
        std::string text = ReadAll(Log::FilePath().empty() ? Logs() / "pibbet.log" : Log::FilePath());
        std::string out;
        std::size_t at = 0;
        while (at < text.size()) {
            const auto end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            // Skips leading blanks, then drops everything up to the next space: "  100.0 info: x"
            // becomes "info: x".
            out += line.substr(line.find(' ', line.find_first_not_of(' ')) + 1) + "\n";
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }
    double m_Now = 100.0;
};

TEST_F(LogTest, TheTerminalShowsWarningsAndErrorsAndTheFileEverything) {
    ASSERT_TRUE(Log::OpenFile(Logs()));
    testing::internal::CaptureStderr();
    Log::Info("FPS: 30");
    Log::Warning("settings.json is damaged");
    Log::Error("no display");
    Log::SetVerbose(true);
    Log::Info("shown when verbose");
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "warning: settings.json is damaged\nerror: no display\ninfo: shown when verbose\n");
    Log::CloseFile();
    EXPECT_EQ(FileText(),
              "info: FPS: 30\nwarning: settings.json is damaged\nerror: no display\ninfo: shown when verbose\n");
}

TEST_F(LogTest, RepeatsWithinASecondAreFoldedIntoOneLineWithACount) {
    ASSERT_TRUE(Log::OpenFile(Logs()));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) {
        Log::Warning("Cannot save coins");
        m_Now += 0.125;  // steps a double holds exactly, so a second is a second
    }
    // Hidden from the terminal, but in the file it ends the run of warnings, so their four held
    // repeats are written before it.
    Log::Info("Cannot save coins");  // another level is another line
    m_Now += 0.125;
    // Every frame for two seconds: one line per second, not sixty-four.
    for (int i = 0; i < 128; ++i) {
        // The first call comes at 100.75 and is shown. The next 64 are the repeats reported at
        // 101.75; the last 63 and the call after the loop make up the 64 reported at 102.75.
        Log::Warning("stuck");
        m_Now += 1.0 / 64.0;
    }
    Log::Warning("stuck");  // shown after a quiet spell as well, with what it folds
    Log::Warning("different");
    Log::Warning("once more, then the end");
    Log::Warning("once more, then the end");
    // No other message follows to end the last run, so the flush writes out its one held repeat.
    Log::Flush();
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal,
              "warning: Cannot save coins\n"
              "warning: Cannot save coins (repeated 4 more times)\n"
              "warning: stuck\n"
              "warning: stuck (repeated 64 more times)\n"
              "warning: stuck (repeated 64 more times)\n"
              "warning: different\n"
              "warning: once more, then the end\n"
              "warning: once more, then the end (repeated 1 more time)\n");
    Log::CloseFile();
    EXPECT_NE(FileText().find("info: Cannot save coins\nwarning: stuck\n"), std::string::npos) << FileText();
}

// A line logged every frame costs no allocation once a line as long has been
// written: putting it together from its parts, folding its repeats, the line
// with the count each second, and another line ending the fold. Each line
// starts from the default number format, whatever the one before set.
TEST_F(LogTest, RepeatedLinesAllocateNothingOnceWarm) {
    ASSERT_TRUE(Log::OpenFile(Logs()));
    testing::internal::CaptureStderr();
    const std::string segment = "Oncoming Through Yard(Clone)";
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Log::Warning("Segment '", segment, "' has no floor at ", 12.5f, " units after ", 16, " frames");
            m_Now += 1.0 / 64.0;
        }
    };
    auto other = [&] {
        Log::Error("Pool 'GlobalPool' is empty: ", 0, " of ", 256, " coins parked (", std::hex, 255, ")");
        m_Now += 1.0 / 64.0;
    };
    frames(200);  // warm: the line, its count lines
    other();
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        frames(200);
        other();
        frames(1);
        allocations = counter.Count();
    }
    Log::Flush();
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(allocations, 0u);
    const std::string line = "warning: Segment 'Oncoming Through Yard(Clone)' has no floor at 12.5 units after 16 frames";
    EXPECT_EQ(terminal.substr(0, terminal.find('\n') + 1), line + "\n");
    EXPECT_NE(terminal.find(line + " (repeated 64 more times)\n"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("error: Pool 'GlobalPool' is empty: 0 of 256 coins parked (ff)\n" + line + "\n"),
              std::string::npos)
        << "the line after the hex one prints 16 in decimal: " << terminal;
}

TEST_F(LogTest, CapturesStillSeeEveryRepeat) {
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) Log::Warning("again");
    EXPECT_EQ(log.Count("again"), 3);
}

TEST_F(LogTest, TheLastFiveRunsAreKept) {
    // Each new run moves the older files up by one number. After run 7, pibbet.log holds run 7 and
    // pibbet.4.log holds run 3, while runs 1 and 2 are gone.
    for (int run = 1; run <= 7; ++run) {
        ASSERT_TRUE(Log::OpenFile(Logs()));
        Log::Info("run ", run);
        Log::CloseFile();
    }
    EXPECT_EQ(testsupport::Entries(Logs()),
              (std::vector<std::string>{"pibbet.1.log", "pibbet.2.log", "pibbet.3.log", "pibbet.4.log", "pibbet.log"}));
    EXPECT_NE(ReadAll(Logs() / "pibbet.log").find("info: run 7"), std::string::npos);
    EXPECT_NE(ReadAll(Logs() / "pibbet.4.log").find("info: run 3"), std::string::npos);
}

TEST_F(LogTest, AFileThatCannotBeMadeLeavesTheTerminal) {
    // A plain file in the middle of the path keeps the folder from being made, whatever rights the
    // user has.
    testsupport::WriteAll(Root() / "blocker", "a file where the folder should be");
    engine::LogCapture log;
    EXPECT_FALSE(Log::OpenFile(Root() / "blocker" / "logs"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "cannot be written"), 1);
    EXPECT_TRUE(Log::FilePath().empty());
}
}  // namespace
