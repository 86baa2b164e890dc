// How runs end: the frames they stop after, what they say about the frame
// time, and the exit status when a save failed or no display is there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/Program.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "run/RunFixture.h"
#include "support/EnvVar.h"

using namespace Tarnwick::App;
using testsupport::EnvVar;

namespace {
// Standard output and error both into one pipe, read by a thread: unlike the
// test framework's capture, no file is written, so a file size limit set by
// the test does not touch it, and the order of the lines is kept.
class PipeCapture {
public:
    PipeCapture() {
        std::fflush(stdout);
        std::fflush(stderr);
        m_OldOut = ::dup(1);
        m_OldErr = ::dup(2);
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        m_Reader = std::thread([this, fd = fds[0]] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) m_Text.append(buffer, static_cast<std::size_t>(n));
            ::close(fd);
        });
    }
    std::string Finish() {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_OldOut, 1);
        ::dup2(m_OldErr, 2);
        ::close(m_OldOut);
        ::close(m_OldErr);
        m_Reader.join();
        return m_Text;
    }

private:
    int m_OldOut = -1, m_OldErr = -1;
    std::thread m_Reader;
    std::string m_Text;
};

}  // namespace

TEST(ProgramExit, RunsWithoutADisplayStopByThemselves) {
    struct Case {
        std::vector<std::string> args;
        long frames;
    };
    const Case cases[] = {
        {{"--headless"}, 600},
        {{"--offscreen"}, 600},
        {{"--offscreen", "--frames", "5"}, 5},
        {{"--headless", "--frames", "0"}, 0},
        {{}, -1},  // a window runs until it is closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Options o;
        std::string error;
        ASSERT_EQ(ParseOptions(c.args, o, error), ParseResult::Run);
        EXPECT_EQ(FrameLimit(o), c.frames);
    }
}

TEST(ProgramExit, AFrameTimeAboveTheLongestFrameIsClampedAndSaidOnce) {
    const auto data = testsupport::FreshDataFolder();
    engine::LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--headless", "--frames", "3", "--dt", "0.5", "--data-dir", data.string()}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "--dt 0.5 is longer than the longest frame"), 1);
    EXPECT_NE(out.find("frames=3 time=1.00 "), std::string::npos) << out;
    log.Clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--headless", "--frames", "3", "--dt", "0.25", "--data-dir", data.string()}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.Count("--dt"), 0);
    std::filesystem::remove_all(data);
}

// A run whose saves failed (a full disk here) prints its summary and then
// ends with status 1, as a failed screenshot does.
TEST(ProgramExit, FailedSavesEndAHeadlessRunWithStatusOne) {
    const auto data = testsupport::FreshDataFolder();
    // Damaged settings are replaced at exit, so the run has a save to make.
    testsupport::WriteAll(data / "settings.json", "not settings");
    PipeCapture capture;
    int code = -1;
    {
        testsupport::FileSizeLimit full(0);
        code = Main({"--headless", "--frames", "30", "--data-dir", data.string()});
    }
    const std::string text = capture.Finish();
    EXPECT_EQ(code, 1);
    const auto summary = text.find("summary frames=30");
    // The settings, and the skin inventory and selection a first start stores.
    const auto failed = text.find("pibbet: 3 saves failed");
    ASSERT_NE(summary, std::string::npos) << text;
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_LT(summary, failed) << "the summary comes first";

    // The same run with room on the disk ends well.
    testsupport::WriteAll(data / "settings.json", "not settings");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--headless", "--frames", "30", "--data-dir", data.string()}), 0);
    testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(data);
}

// A second instance on a data folder in use is turned away before it
// touches anything there (not even the log), with one line and status 1;
// once the first has gone, it plays.
TEST(ProgramExit, ASecondInstanceOnOneDataFolderIsTurnedAway) {
    const auto data = testsupport::FreshDataFolder();
    engine::FolderLock first;
    std::string why;
    ASSERT_EQ(first.Acquire(data, why), engine::FolderLock::Result::Held) << why;
    const auto before = testsupport::Entries(data);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = Main({"--headless", "--frames", "30", "--data-dir", data.string()});
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "pibbet: the data folder " + data.string() + " is in use by another instance of the game (process " +
                       std::to_string(::getpid()) + "); close it first, or give this one another --data-dir\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(testsupport::Entries(data), before);
    first.Release();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--headless", "--frames", "30", "--data-dir", data.string()}), 0);
    testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(data);
}

TEST(ProgramExit, NoDisplayIsAnErrorThatSaysWhatToDo) {
    EnvVar driver("SDL_VIDEODRIVER", nullptr);
    EnvVar display("DISPLAY", nullptr);
    EnvVar wayland("WAYLAND_DISPLAY", nullptr);
    const auto data = testsupport::FreshDataFolder();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = Main({"--frames", "1", "--data-dir", data.string()});
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("set DISPLAY"), std::string::npos) << err;
    EXPECT_NE(err.find("--offscreen"), std::string::npos) << err;
    EXPECT_EQ(out.find("summary"), std::string::npos) << "no invisible game was run";
    std::filesystem::remove_all(data);
}

TEST(ProgramExit, InfoLinesGoToTheLogFileInTheDataFolder) {
    const auto data = testsupport::FreshDataFolder();
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir", data.string()};
        if (verbose) args.push_back("--verbose");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Main(args), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        const std::string file = testsupport::ReadAll(data / "logs" / "pibbet.log");
        EXPECT_NE(file.find(" info: "), std::string::npos) << file;
        EXPECT_EQ(err.find("info: ") != std::string::npos, verbose) << err;
        // What ran comes first, so a log sent in says where it came from.
        EXPECT_EQ(file.substr(0, file.find('\n')),
                  VersionLine() + ": pibbet --headless --frames 30 --data-dir " + data.string() +
                      (verbose ? " --verbose" : ""));
    }
    EXPECT_TRUE(std::filesystem::exists(data / "logs" / "pibbet.1.log")) << "the run before is kept";
    std::filesystem::remove_all(data);
}

// README's option block is the program's own help, so the two cannot drift.
TEST(ProgramExit, ReadmeShowsTheHelpTheProgramPrints) {
    const std::string readme = testsupport::ReadAll("README.md");
    const std::string opening = "## Options\n\n```\n";
    const auto at = readme.find(opening);
    ASSERT_NE(at, std::string::npos) << "README.md (run from the source folder) has no option block";
    const auto from = at + opening.size();
    const std::string block = readme.substr(from, readme.find("```", from) - from);
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Main({option}), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), block);
    }
}

TEST(ProgramExit, VersionPrintsOneLineAndStops) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                                 std::vector<std::string>{"--headless", "--version", "--frames", "x"}}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Main(args), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(out, VersionLine() + "\n");
        EXPECT_EQ(out.rfind("pibbet ", 0), 0u);
        EXPECT_NE(out.find_first_of("0123456789"), std::string::npos) << out;
    }
}

// The log's first line can be pasted back into a shell: odd arguments are
// quoted, and nothing passed can break it into two lines.
TEST(ProgramExit, TheCommandLineIsQuotedAsAShellTakesIt) {
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {{}, "pibbet"},
        {{"--seed", "7", "--data-dir", "/tmp/a_b-c.d"}, "pibbet --seed 7 --data-dir /tmp/a_b-c.d"},
        {{"--data-dir", "my saves"}, "pibbet --data-dir 'my saves'"},
        {{"--script", "it's.json"}, "pibbet --script 'it'\\''s.json'"},
        {{"--data-dir", ""}, "pibbet --data-dir ''"},
        {{"--replay", "a\nb"}, "pibbet --replay 'a?b'"},
        {{"$(rm -rf ~)"}, "pibbet '$(rm -rf ~)'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(QuotedCommandLine(c.args), c.line);
    }
}
