/*
 * Drives the record store through its static Save, Load and Delete calls and compares the outcome
 * with the raw bytes and folder listings on disk. Two stores are exercised, Tarnwick's and
 * VoskGames', each with its own root folder and its own static encrypt flag. Failing input is
 * judged from two sides at once: the value Load hands back and the number of lines a LogCapture
 * collected meanwhile. Most failure tests then save again, because a bad file must not block later
 * saves or harm the record already there.
 */
#include <gtest/gtest.h>

#include <limits>

#include "persistence/SaveFloat.h"
#include "persistence/SaveString.h"
#include "persistence/Storage.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"

namespace storagetest {
// A record with more than one member, to see missing members at their
// construction defaults.
struct Pair {
    // Both defaults differ from the values a test passes in, so a loaded member shows where it
    // came from: 11 is the record's own, 99 the caller's.
    int first = 11;
    std::string second = "two";
};
}  // namespace storagetest

PIBBET_JSON_RECORD(storagetest::Pair, first, second);

namespace {
using engine::LogCapture;
using Tarnwick::SaveFloat;
using Tarnwick::Storage;
using testsupport::Entries;
using testsupport::ReadAll;
using testsupport::WriteAll;
using VoskGames::SaveString;

class StorageTest : public testsupport::DataFolderTest {
protected:
    void TearDown() override {
        // The flags are static and outlive the fixture; left on, the next test would write and
        // read scrambled files.
        Storage::encrypt = false;
        VoskGames::Storage::encrypt = false;
        DataFolderTest::TearDown();
    }
    // The first "Pibbet" is the store's root folder, the second the folder name the tests pass to
    // Save.
    std::filesystem::path GameFile(const std::string& key) const { return Root() / "Pibbet" / "Pibbet" / key; }
};

TEST_F(StorageTest, FilesAreOneCompactObjectNamedByTheKey) {
    EXPECT_EQ(Storage::path(), (Root() / "Pibbet").string());
    EXPECT_EQ(VoskGames::Storage::path(), (Root() / "VoskGames").string());

    Storage::Save(SaveFloat(2.5f), "Pibbet", "coins");
    // The literal is a double on purpose: 0.1f widened to a double is about 0.1000000015, which is
    // not the number expected in the file.
    Storage::Save(SaveFloat(0.1), "Pibbet", "best.score");  // no extension is added or taken
    VoskGames::Storage::Save(SaveString("2024-01-02 \xE2\x82\xAC"), "Ads", "LastShown");
    EXPECT_EQ(ReadAll(GameFile("coins")), R"({"value":2.5})");
    EXPECT_EQ(ReadAll(GameFile("best.score")), R"({"value":0.1})");
    EXPECT_EQ(ReadAll(Root() / "VoskGames" / "Ads" / "LastShown"), "{\"value\":\"2024-01-02 \xE2\x82\xAC\"}");
    // The listing is compared whole, so a helper file left behind by a save would fail here too.
    EXPECT_EQ(Entries(Root() / "Pibbet" / "Pibbet"), (std::vector<std::string>{"best.score", "coins"}));

    Storage::Save(SaveFloat(-3.f), "Pibbet", "coins");
    EXPECT_EQ(ReadAll(GameFile("coins")), R"({"value":-3.0})");
}

TEST_F(StorageTest, LoadGivesTheDefaultOrTheSavedRecord) {
    // A record that was never saved is an ordinary case, so the log must stay empty throughout.
    LogCapture log;
    EXPECT_EQ(Storage::Load(SaveFloat(7.f), "Pibbet", "never").value, 7.f);
    Storage::Save(SaveFloat(4.25f), "Pibbet", "keys");
    EXPECT_EQ(Storage::Load(SaveFloat(7.f), "Pibbet", "keys").value, 4.25f);
    EXPECT_EQ(VoskGames::Storage::Load(SaveString("none"), "Ads", "never").value, "none");
    VoskGames::Storage::Save(SaveString("x"), "Ads", "t");
    EXPECT_EQ(VoskGames::Storage::Load(SaveString("none"), "Ads", "t").value, "x");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StorageTest, MembersMissingFromTheFileTakeTheRecordsDefaultsNotTheCallers) {
    // The file lacks "first" and carries a key the record does not know; the unknown one is
    // skipped, whatever its type.
    WriteAll(GameFile("pair"), R"({"second":"given","unknown":[1,2]})");
    const storagetest::Pair callers{99, "caller"};
    const auto loaded = Storage::Load(callers, "Pibbet", "pair");
    EXPECT_EQ(loaded.first, 11);
    EXPECT_EQ(loaded.second, "given");

    WriteAll(GameFile("empty-object"), "{}");
    // The caller's 7 stands in only when there is no usable record at all. An empty object is a
    // usable record, so the member takes SaveFloat's own default of 0.
    EXPECT_EQ(Storage::Load(SaveFloat(7.f), "Pibbet", "empty-object").value, 0.f);
}

TEST_F(StorageTest, DeleteAnswersWhetherAFileWentAway) {
    EXPECT_FALSE(Storage::Delete("Pibbet", "coins"));
    Storage::Save(SaveFloat(1.f), "Pibbet", "coins");
    Storage::Save(SaveFloat(2.f), "Pibbet", "keys");
    EXPECT_TRUE(Storage::Delete("Pibbet", "coins"));
    EXPECT_FALSE(Storage::Delete("Pibbet", "coins"));
    EXPECT_EQ(Entries(Root() / "Pibbet" / "Pibbet"), std::vector<std::string>{"keys"});
    // A folder under the key's name is not a record, so the answer is false.
    std::filesystem::create_directories(GameFile("a-folder"));
    EXPECT_FALSE(Storage::Delete("Pibbet", "a-folder"));
}

TEST_F(StorageTest, DeleteAllLeavesTheFolderEmptyAndAlwaysSucceeds) {
    // The folder does not exist yet; the call creates it and still answers true.
    EXPECT_TRUE(Storage::DeleteAll("Pibbet"));
    EXPECT_TRUE(std::filesystem::is_directory(Root() / "Pibbet" / "Pibbet"));
    Storage::Save(SaveFloat(1.f), "Pibbet", "coins");
    // A nested folder must go with the rest, while the sibling "Other" must survive.
    Storage::Save(SaveFloat(1.f), "Pibbet/deeper", "x");
    Storage::Save(SaveFloat(1.f), "Other", "kept");
    EXPECT_TRUE(Storage::DeleteAll("Pibbet"));
    EXPECT_TRUE(Entries(Root() / "Pibbet" / "Pibbet").empty());
    EXPECT_EQ(Storage::Load(SaveFloat(5.f), "Pibbet", "coins").value, 5.f);
    EXPECT_EQ(Storage::Load(SaveFloat(5.f), "Other", "kept").value, 1.f);
}

TEST_F(StorageTest, ScramblingIsItsOwnInverse) {
    const std::string texts[] = {"", R"({"value":1.5})", "Zoë €", "\xF0\x9F\x8F\x83 run", std::string(300, 'q')};
    // With the flag off the text passes through unchanged.
    EXPECT_EQ(Storage::EncryptDecrypt("plain"), "plain");
    Storage::encrypt = true;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string once = Storage::EncryptDecrypt(text);
        // Empty text has no bytes to change, so it cannot differ from its scrambled form.
        if (!text.empty()) {
            EXPECT_NE(once, text);
        }
        EXPECT_EQ(Storage::EncryptDecrypt(once), text);
    }
}

TEST_F(StorageTest, ScrambledFilesRoundTripAndPlainOnesNoLongerParse) {
    // Written before the flag is set. Load follows the flag as it stands at that moment, so this
    // plain file later turns into text that does not parse and gives the default with one line.
    Storage::Save(SaveFloat(3.f), "Pibbet", "plain");
    Storage::encrypt = true;
    Storage::Save(SaveFloat(8.f), "Pibbet", "scrambled");
    EXPECT_NE(ReadAll(GameFile("scrambled")), R"({"value":8.0})");
    EXPECT_EQ(Storage::Load(SaveFloat(0.f), "Pibbet", "scrambled").value, 8.f);
    LogCapture log;
    EXPECT_EQ(Storage::Load(SaveFloat(-1.f), "Pibbet", "plain").value, -1.f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(StorageTest, HostileFilesLoadAsTheDefaultWithOneLineAndLaterSavesWork) {
    for (const auto& hostile : testsupport::HostileFiles(R"({"value":1.5})")) {
        SCOPED_TRACE(hostile.name);
        // Root reads files whatever their permission bits say, so these cases would not fail as
        // intended.
        if (hostile.needsPermissions && testsupport::RunningAsRoot()) continue;
        // The record's number is a double, which holds these; keeping them
        // within bounds is the world variable's part (its own tests).
        if (hostile.name == std::string("number overflows a float") || hostile.name == std::string("integer beyond any float"))
            continue;
        const auto file = GameFile("coins");
        // The previous case may have left a folder here, which a plain remove could not clear.
        std::filesystem::remove_all(file);
        hostile.make(file);
        LogCapture log;
        EXPECT_EQ(Storage::Load(SaveFloat(42.f), "Pibbet", "coins").value, 42.f);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Pibbet/Pibbet/coins"), 1);
        log.Clear();

        Storage::Save(SaveFloat(6.f), "Pibbet", "coins");
        if (std::filesystem::is_directory(file)) {
            EXPECT_EQ(log.Lines().size(), 1u);  // the save is refused, once, and the folder kept
            EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
            continue;
        }
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(Storage::Load(SaveFloat(42.f), "Pibbet", "coins").value, 6.f);
    }
}

// A record the game cannot use may still be worth something to a person: it
// is moved aside before the next save replaces it, and the line says where.
TEST_F(StorageTest, RecordsThatDoNotDecodeAreMovedAside) {
    // Three ways to fail: not JSON at all, a member of the wrong type, and an array where an
    // object is expected.
    for (const char* bytes : {"coins=12\n", R"({"value":"abc"})", R"([1])"}) {
        SCOPED_TRACE(bytes);
        const auto file = GameFile("coins");
        // Only the record is removed. The ".damaged" file of the previous pass stays, so the later
        // passes also show that a newer damaged record replaces an older one.
        std::filesystem::remove_all(file);
        testsupport::WriteAll(file, bytes);
        LogCapture log;
        EXPECT_EQ(Storage::Load(SaveFloat(42.f), "Pibbet", "coins").value, 42.f);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "moved aside to Pibbet/Pibbet/coins.damaged"), 1);
        EXPECT_EQ(testsupport::ReadAll(file.string() + ".damaged"), bytes);
        Storage::Save(SaveFloat(6.f), "Pibbet", "coins");
        // Checked again because the save must leave the copy set aside untouched.
        EXPECT_EQ(testsupport::ReadAll(file.string() + ".damaged"), bytes);
        EXPECT_EQ(Storage::Load(SaveFloat(42.f), "Pibbet", "coins").value, 6.f);
    }
}

TEST_F(StorageTest, TheLargestFloatSurvivesItsOwnSave) {
    // The comparison is exact, so any rounding on the way through decimal text would show at
    // either end of the range.
    for (float f : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}) {
        Storage::Save(SaveFloat(f), "Pibbet", "coins");
        LogCapture log;
        EXPECT_EQ(Storage::Load(SaveFloat(0.f), "Pibbet", "coins").value, f);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(StorageTest, SavesThatCannotCompleteKeepTheOldFile) {
    Storage::Save(storagetest::Pair{1, std::string(3000, 'a')}, "Pibbet", "pair");
    const std::string before = ReadAll(GameFile("pair"));
    {
        // The new record needs over 6000 bytes against a limit of 2000, so its write cannot
        // finish. The old one was saved before the limit applied.
        testsupport::FileSizeLimit limit(2000);
        LogCapture log;
        Storage::Save(storagetest::Pair{2, std::string(6000, 'b')}, "Pibbet", "pair");
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(ReadAll(GameFile("pair")), before);

    Storage::Save(SaveFloat(1.f), "Pibbet", "coins");
    LogCapture log;
    // JSON has no way to write infinity, so the save is refused and the file keeps 1.0.
    Storage::Save(SaveFloat(std::numeric_limits<float>::infinity()), "Pibbet", "coins");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadAll(GameFile("coins")), R"({"value":1.0})");
    // Neither refused save may leave a partial file beside the records.
    EXPECT_EQ(Entries(GameFile("coins").parent_path()), (std::vector<std::string>{"coins", "pair"}));
}

TEST_F(StorageTest, KeysStayBelowTheStore) {
    // Joining a path with an absolute one in std::filesystem drops the left side, so a leading
    // slash taken literally would lead out of the store.
    Storage::Save(SaveFloat(1.f), "Pibbet", "/rooted");
    EXPECT_TRUE(std::filesystem::exists(Root() / "Pibbet" / "Pibbet" / "rooted"));
    EXPECT_EQ(Storage::Load(SaveFloat(0.f), "Pibbet", "/rooted").value, 1.f);
}

}  // namespace

// A record's name that is a link to a file outside (another save, another
// program's number) is refused with one line: no value is credited from it,
// and the next save writes a file of its own in the link's place.
TEST_F(StorageTest, ALinkAtARecordsNameIsNeverReadThrough) {
    const std::filesystem::path outside = Root() / "outside" / "Coins";
    testsupport::WriteAll(outside, R"({"value":999999})");
    // No save has run yet, so the folder for the link must be made by hand.
    std::filesystem::create_directories(GameFile("Coins").parent_path());
    std::filesystem::create_symlink(outside, GameFile("Coins"));
    LogCapture log;
    EXPECT_EQ(Storage::Load(SaveFloat(3.0), "Pibbet", "Coins").value, 3.0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Pibbet/Pibbet/Coins cannot be read (it is a symbolic link)"), 1);
    Storage::Save(SaveFloat(4.0), "Pibbet", "Coins");
    EXPECT_FALSE(std::filesystem::is_symlink(GameFile("Coins")));
    EXPECT_EQ(Storage::Load(SaveFloat(0.0), "Pibbet", "Coins").value, 4.0);
    // The save replaced the link itself; had it written through the link, this file would now hold
    // 4.0.
    EXPECT_EQ(ReadAll(outside), R"({"value":999999})");
}
