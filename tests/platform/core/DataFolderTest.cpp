/*
 * Checks where saved data goes and how a save behaves when it works, fails or was left unfinished,
 * using real files below Root(). A typical case lays out files, calls one DataFolder function,
 * then compares its result, the lines a LogCapture took and what is on disk. The capture has to
 * exist before the call it watches, and a new one per case keeps the line counts separate.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "support/EnvVar.h"

namespace {
namespace DataFolder = engine::DataFolder;
using engine::LogCapture;
using testsupport::Entries;
using testsupport::ReadAll;
using testsupport::WriteAll;

using testsupport::EnvVar;

// Only an absolute XDG_DATA_HOME counts: unset, empty and relative values all fall through to
// HOME. With neither variable the result is a relative path, pibbet-data.
TEST(DataFolderDefault, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/pibbet"},
        {nullptr, "/home/p", "/home/p/.local/share/pibbet"},
        {"", "/home/p", "/home/p/.local/share/pibbet"},
        {"relative/dir", "/home/p", "/home/p/.local/share/pibbet"},
        {nullptr, nullptr, "pibbet-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both variables are set for each row, null ones included, so the values of the machine
        // running the test cannot decide the result.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(DataFolder::Default(), std::filesystem::path(c.expected));
    }
}

class AtomicWrite : public testsupport::DataFolderTest {};

// The second text is the shorter one on purpose. Written over the old bytes without cutting the
// file, it would leave "second and longer".
TEST_F(AtomicWrite, ReplacesTheWholeFileAndLeavesNothingBeside) {
    // The test makes neither a nor b, so the write has to create the parent folders itself.
    const auto file = Root() / "a" / "b" / "record";
    ASSERT_TRUE(DataFolder::WriteFileAtomic(file, "first, and longer"));
    ASSERT_TRUE(DataFolder::WriteFileAtomic(file, "second"));
    EXPECT_EQ(ReadAll(file), "second");
    EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{"record"});
    ASSERT_TRUE(DataFolder::WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadAll(file), "");
}

// A failed save must return false, log one line naming the file, keep the old 3000 bytes and leave
// no temporary in the folder.
TEST_F(AtomicWrite, FailuresKeepTheOldFileAndCleanUp) {
    const auto file = Root() / "record";
    const std::string old(3000, 'o');
    ASSERT_TRUE(DataFolder::WriteFileAtomic(file, old));

    struct Case {
        const char* name;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"disk fills up half-way",
         [&] {
             // The limit lies between nothing and the 6000 new bytes, so the write can fail after
             // part of the text is out. It ends with the lambda, before the checks below read
             // files again.
             testsupport::FileSizeLimit limit(1000);
             return DataFolder::WriteFileAtomic(file, std::string(6000, 'n'));
         }},
        {"disk full before the first byte",
         [&] {
             testsupport::FileSizeLimit limit(0);
             return DataFolder::WriteFileAtomic(file, "n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(c.write());
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("record"));
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_EQ(Entries(Root()), std::vector<std::string>{"record"});
    }
}

// The folder has a child, so a save that cleared the way by deleting the folder would be noticed.
TEST_F(AtomicWrite, AFolderInTheWayIsNotReplaced) {
    const auto file = Root() / "record";
    std::filesystem::create_directories(file / "kept");
    LogCapture log;
    EXPECT_FALSE(DataFolder::WriteFileAtomic(file, "x"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(file / "kept"));
    EXPECT_EQ(Entries(Root()), std::vector<std::string>{"record"});
}

// The parent of the target is itself a file, so no folder can be made there. The save must fail
// without removing that file to make room.
TEST_F(AtomicWrite, AFileWhereAFolderShouldBeFailsCleanly) {
    WriteAll(Root() / "Pibbet", "not a folder");
    LogCapture log;
    EXPECT_FALSE(DataFolder::WriteFileAtomic(Root() / "Pibbet" / "coins", "x"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadAll(Root() / "Pibbet"), "not a folder");
}

// Ensure works on the folder last given to Set. The second half shows that a failure does not
// stick: after another Set it succeeds and makes both missing levels.
TEST_F(AtomicWrite, EnsureReportsADataFolderThatCannotBeMade) {
    WriteAll(Root() / "blocker", "file");
    DataFolder::Set(Root() / "blocker" / "data");
    LogCapture log;
    EXPECT_FALSE(DataFolder::Ensure());
    EXPECT_EQ(log.Lines().size(), 1u);
    DataFolder::Set(Root() / "fresh" / "data");
    EXPECT_TRUE(DataFolder::Ensure());
    EXPECT_TRUE(std::filesystem::is_directory(Root() / "fresh" / "data"));
}

// The size limit is inclusive: five bytes pass with a limit of 5 and fail with 4. The failure also
// empties the output, so a caller finds neither the earlier "12345" nor a cut text.
TEST_F(AtomicWrite, ReadFileSortsWhatItFinds) {
    std::string out;
    std::string reason;
    EXPECT_EQ(DataFolder::ReadFile(Root() / "none", 100, out, reason), DataFolder::ReadStatus::Missing);
    WriteAll(Root() / "ok", "12345");
    EXPECT_EQ(DataFolder::ReadFile(Root() / "ok", 5, out, reason), DataFolder::ReadStatus::Ok);
    EXPECT_EQ(out, "12345");
    EXPECT_EQ(DataFolder::ReadFile(Root() / "ok", 4, out, reason), DataFolder::ReadStatus::Failed);
    EXPECT_EQ(out, "");
    // A folder exists, so it counts as Failed with a reason and not as Missing.
    EXPECT_EQ(DataFolder::ReadFile(Root(), 100, out, reason), DataFolder::ReadStatus::Failed);
    EXPECT_EQ(reason, "it is a folder");
}

// A link planted where a save's temporary used to go, or the file itself
// made a link: the save writes a regular file of its own and leaves every
// link's target as it was.
TEST_F(AtomicWrite, NoSaveFollowsALink) {
    const auto outside = Root() / "outside";
    WriteAll(outside / "victim", "precious");
    WriteAll(outside / "other", "also precious");
    const auto folder = Root() / "data";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(outside / "victim", folder / ".settings.json.saving");
    std::filesystem::create_symlink(outside / "other", folder / "settings.json");

    ASSERT_TRUE(DataFolder::WriteFileAtomic(folder / "settings.json", "{\"a\":1}"));
    EXPECT_EQ(ReadAll(outside / "victim"), "precious");
    EXPECT_EQ(ReadAll(outside / "other"), "also precious");
    // symlink_status looks at the entry itself. Plain status would follow a link and call it a
    // regular file because of its target.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "settings.json")));
    EXPECT_EQ(ReadAll(folder / "settings.json"), "{\"a\":1}");
}

// A temporary is a hidden name ending in .saving, with its writer's process id before the dash. It
// stays while that process runs and the file is fresh; great age overrules a running id, since ids
// are used again.
TEST_F(AtomicWrite, StaleTemporariesGoAndLiveOnesStay) {
    const auto store = Root() / "Pibbet" / "Pibbet";
    const std::string self = std::to_string(::getpid());
    WriteAll(Root() / "outside", "kept");
    struct Entry {
        std::filesystem::path path;
        bool stays;
        bool old = false;  // written two hours ago
    };
    const Entry entries[] = {
        {Root() / ".settings.json.saving", false},                  // an older version's fixed name
        {store / ".coins.2147483647-07f3a9c1e.saving", false},      // its writer is gone
        {store / ".keys.1-3ab12.saving", false, true},              // running writer id, but hours old
        {store / ".keys.1-4ab12.saving", true},                     // running writer id, fresh
        {store / (".coins." + self + "-0abc.saving"), true},        // this process is writing it
        {store / "coins", true},
        {store / ".hidden", true},
        {Root() / "notes.saving", true},                            // not hidden: not ours
    };
    for (const Entry& e : entries) {
        WriteAll(e.path, "x");
        if (e.old) {
            std::filesystem::last_write_time(e.path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
        }
    }
    std::filesystem::create_symlink(Root() / "outside", store / ".planted.saving");

    engine::LogCapture log;
    // Three entries are marked as not staying, and the planted link makes four.
    EXPECT_EQ(DataFolder::RemoveStaleTemporaries(), 4);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path.filename().string());
        EXPECT_EQ(std::filesystem::exists(e.path), e.stays);
    }
    // Asks about the link itself, not its target, which still exists. The sweep must remove the
    // link and leave the file it points to.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(store / ".planted.saving")));
    EXPECT_EQ(ReadAll(Root() / "outside"), "kept");
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Removed 4 unfinished saves"), 1);
}

}  // namespace
