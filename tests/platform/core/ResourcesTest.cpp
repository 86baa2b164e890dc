/*
 * Checks how the game's data folder is chosen: from the program's own place, from PIBBET_DATA_DIR
 * when that folder holds the files, and from the program's place again when it doesn't. The
 * environment variable and the folder Resources has settled on are shared by the whole process, so
 * tests change the variable through a scoped override that calls Forget on both entry and exit.
 * Scratch supplies the folders the override points at.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"

using namespace engine;

namespace {
// Sets PIBBET_DATA_DIR for one test and puts back what was there.
class DataDirOverride {
public:
    explicit DataDirOverride(const std::filesystem::path& dir) {
        if (const char* old = std::getenv("PIBBET_DATA_DIR")) m_Old = old, m_Had = true;
        setenv("PIBBET_DATA_DIR", dir.c_str(), 1);
        Resources::Forget();
    }
    ~DataDirOverride() {
        if (m_Had) setenv("PIBBET_DATA_DIR", m_Old.c_str(), 1);
        else unsetenv("PIBBET_DATA_DIR");
        Resources::Forget();
    }

private:
    std::string m_Old;
    // Tells a variable that was set to an empty text from one that was not set; the first is put
    // back, the second removed.
    bool m_Had = false;
};

std::filesystem::path Scratch(const char* name) {
    // The process id keeps test programs running side by side from wiping each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("pibbet-resources-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

// The test program sits in the build tree, whose share/pibbet is the game's.
TEST(Resources, TheBuildTreeIsFoundFromTheProgramsOwnPlace) {
    Resources::Forget();
    const std::filesystem::path folder = Resources::Folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.filename(), "pibbet");
    EXPECT_EQ(folder.parent_path().filename(), "share");
    EXPECT_TRUE(std::filesystem::is_regular_file(Resources::Find("skins.json")));
    // Found above the program, never in the working folder.
    const std::filesystem::path program = Resources::ProgramFile();
    ASSERT_FALSE(program.empty());
    const std::string above = folder.parent_path().parent_path().string();
    // A prefix test: with the folder at /b/share/pibbet, above is /b, and a program at
    // /b/tests/run passes.
    EXPECT_EQ(program.string().compare(0, above.size(), above), 0) << program << " is not under " << above;
}

TEST(Resources, AnOverrideHoldingTheFilesWins) {
    const auto dir = Scratch("override");
    std::filesystem::create_directories(dir / "segments");
    std::ofstream(dir / "skins.json") << "[]";
    DataDirOverride override(dir);
    EXPECT_EQ(Resources::Folder(), dir.lexically_normal());
    EXPECT_EQ(Resources::Find("skins.json"), dir.lexically_normal() / "skins.json");
    ASSERT_FALSE(Resources::Candidates().empty());
    EXPECT_EQ(Resources::Candidates().front(), dir);
    LogCapture log;
    Resources::Report();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(log.Contains("Game files: " + dir.lexically_normal().string()));
    std::filesystem::remove_all(dir.parent_path());
}

// A mistyped override must not leave the game without its files: it says
// so once and the program's own place is used.
TEST(Resources, AnOverrideWithoutTheFilesIsReportedAndPassedOver) {
    const auto dir = Scratch("empty");
    Resources::Forget();
    // Taken before the override exists, since it is the answer expected once the empty folder is
    // passed over.
    const std::filesystem::path own = Resources::Folder();
    DataDirOverride override(dir);
    EXPECT_EQ(Resources::Folder(), own);
    LogCapture log;
    Resources::Report();
    EXPECT_EQ(log.Count(LogLevel::Warning, "PIBBET_DATA_DIR (" + dir.string() + ") holds no game files"), 1);
    // Counted without a text, so a second warning of another wording fails too.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    std::filesystem::remove_all(dir.parent_path());
}
