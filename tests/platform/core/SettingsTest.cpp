#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {
namespace Settings = engine::Settings;
using engine::LogCapture;
using engine::LogLevel;
using testsupport::ReadAll;
using testsupport::WriteAll;

class SettingsStore : public testsupport::DataFolderTest {
protected:
    // The file the store itself loads and saves; tests use the path to plant, remove or inspect it
    // directly.
    std::filesystem::path File() const { return Root() / "settings.json"; }
};

TEST_F(SettingsStore, RoundTripThroughTheFileKeepsKindsAndValues) {
    Settings::SetInt("playTimes", 12);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal is read.
    Settings::SetInt("negative", -2147483647 - 1);
    Settings::SetFloat("MusicVolume", 0.3f);
    Settings::SetFloat("whole", 2.f);
    Settings::SetString("Nickname", "Zoë \"Z\"");
    Settings::SetString("empty", "");
    ASSERT_TRUE(Settings::Save());

    // What is in memory must survive a restart, kinds included: a float that
    // happens to be whole must not come back as an int.
    Settings::SetInt("unsaved", 1);
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("unsaved"));
    EXPECT_EQ(Settings::GetInt("playTimes"), 12);
    EXPECT_EQ(Settings::GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(Settings::GetFloat("MusicVolume"), 0.3f);
    EXPECT_EQ(Settings::GetFloat("whole"), 2.f);
    EXPECT_EQ(Settings::GetInt("whole", -1), 2) << "a whole float is the count somebody meant";
    EXPECT_EQ(Settings::GetString("Nickname"), "Zoë \"Z\"");
    EXPECT_TRUE(Settings::HasKey("empty"));
    // Compares exact bytes: keys in byte order with capitals first, no spaces, non-ASCII letters
    // left unescaped. The ".0" in 2.0 is what keeps "whole" a float on the next load.
    EXPECT_EQ(ReadAll(File()),
              R"({"MusicVolume":0.3,"Nickname":"Zoë \"Z\"","empty":"","negative":-2147483648,"playTimes":12,"whole":2.0})");
}

TEST_F(SettingsStore, ReadsOfAnotherKindGiveTheDefault) {
    Settings::SetString("s", "5");
    Settings::SetInt("i", 5);
    // A string of digits is not parsed as a number.
    EXPECT_EQ(Settings::GetInt("s", 9), 9);
    EXPECT_EQ(Settings::GetString("i", "d"), "d");
    EXPECT_EQ(Settings::GetFloat("i", 9.f), 5.f);  // an int reads as a float
    EXPECT_EQ(Settings::GetFloat("s", 9.f), 9.f);
    EXPECT_EQ(Settings::GetInt("missing", 4), 4);
    // Setting a key with another kind replaces it.
    Settings::SetFloat("i", 1.5f);
    // 1.5 is not whole, so an int read gives the default and does not cut it to 1; a float of 2.0
    // would read as 2.
    EXPECT_EQ(Settings::GetInt("i", -1), -1);
    EXPECT_EQ(Settings::GetFloat("i"), 1.5f);
}

TEST_F(SettingsStore, DeleteKeyAndDeleteAllReachTheFile) {
    Settings::SetInt("a", 1);
    Settings::SetInt("b", 2);
    ASSERT_TRUE(Settings::Save());
    Settings::DeleteKey("a");
    // Deleting a key that does not exist is harmless and does not disturb the pending delete of
    // "a".
    Settings::DeleteKey("never there");
    ASSERT_TRUE(Settings::Save());
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_EQ(Settings::GetInt("b"), 2);

    Settings::DeleteAll();
    ASSERT_TRUE(Settings::Save());
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("b"));
    EXPECT_EQ(ReadAll(File()), "{}");
}

TEST_F(SettingsStore, SaveWritesOnlyWhenSomethingChanged) {
    Settings::SetInt("a", 1);
    ASSERT_TRUE(Settings::Save());
    // With the file removed behind the store's back, any write shows at once because the file
    // reappears.
    std::filesystem::remove(File());
    Settings::SetInt("a", 1);  // the same value is no change
    // Save also returns true when there is nothing to write, so true does not prove that a file
    // exists.
    ASSERT_TRUE(Settings::Save());
    EXPECT_FALSE(std::filesystem::exists(File()));
    Settings::SetInt("a", 2);
    ASSERT_TRUE(Settings::Save());
    EXPECT_EQ(ReadAll(File()), R"({"a":2})");
}

TEST_F(SettingsStore, MissingFileIsAnEmptyStoreWithoutComplaint) {
    LogCapture log;
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("playTimes"));
    // A first start has no file, so a missing one must not log anything.
    EXPECT_TRUE(log.Lines().empty());
}

// What each hostile file costs: exactly one warning, and never the loss of
// anything a person could still want. Damaged text is moved aside, entries
// the store cannot use are skipped and kept, unreadable files are left alone.
TEST_F(SettingsStore, HostileFilesCostOneWarningAndLoseNothing) {
    // Replaced is for files with no text worth keeping: they are not moved aside and the next save
    // overwrites them. The checks below treat Replaced and Unreadable alike, with one log line and
    // nothing moved aside. Valid is about the file as a whole and does not promise that "value"
    // can be read.
    enum class Outcome { Unreadable, Replaced, MovedAside, ValueSkipped, Valid };
    const std::map<std::string, Outcome> outcomes = {
        {"empty", Outcome::Replaced},
        {"only spaces", Outcome::Replaced},
        {"truncated", Outcome::MovedAside},
        {"not JSON", Outcome::MovedAside},
        {"binary noise", Outcome::MovedAside},
        {"an array", Outcome::MovedAside},
        {"a bare number", Outcome::MovedAside},
        {"a string", Outcome::MovedAside},
        {"null", Outcome::MovedAside},
        {"member of the wrong type", Outcome::Valid},
        {"member holds an object", Outcome::ValueSkipped},
        {"member holds an array", Outcome::ValueSkipped},
        {"member holds true", Outcome::ValueSkipped},
        {"number overflows a double", Outcome::ValueSkipped},
        {"number overflows a float", Outcome::ValueSkipped},
        {"integer beyond any float", Outcome::ValueSkipped},
        {"NaN literal", Outcome::MovedAside},
        {"Infinity literal", Outcome::MovedAside},
        {"deeply nested", Outcome::ValueSkipped},
        {"sixty thousand members", Outcome::Valid},
        {"three hundred thousand objects", Outcome::MovedAside},
        {"invalid UTF-8", Outcome::MovedAside},
        {"trailing garbage", Outcome::MovedAside},
        {"very large", Outcome::Unreadable},
        {"a folder", Outcome::Unreadable},
        {"unreadable", Outcome::Unreadable},
    };
    const auto aside = Root() / "settings.json.damaged";
    for (const auto& hostile : testsupport::HostileFiles(R"({"value":1.5,"other":"text"})")) {
        SCOPED_TRACE(hostile.name);
        // A new kind of hostile file stops the test here until it has a row in the table; without
        // this check, at() would throw.
        ASSERT_TRUE(outcomes.count(hostile.name)) << "say what this file should do";
        const Outcome outcome = outcomes.at(hostile.name);
        // Root reads files whatever their permission bits say, so such a case would not be
        // unreadable at all.
        if (hostile.needsPermissions && testsupport::RunningAsRoot()) continue;
        // remove_all and not remove, since a case may leave a folder here. The moved-aside copy
        // goes too, so that its existence below speaks for this case alone.
        std::filesystem::remove_all(File());
        std::filesystem::remove_all(aside);
        hostile.make(File());
        // Taken before Load, which may move the file away. A folder has no bytes to read, so it
        // gets an empty text.
        const std::string bytes = std::filesystem::is_regular_file(File()) ? ReadAll(File()) : "";
        {
            LogCapture log;
            Settings::Load();
            EXPECT_EQ(log.Lines().size(), outcome == Outcome::Valid ? 0u : 1u);
            // Fails only if a file that is not Valid still yields "value". A Valid file may lack
            // the key, so nothing is demanded of it.
            EXPECT_FALSE(Settings::HasKey("value") && outcome != Outcome::Valid);
            if (outcome == Outcome::MovedAside) {
                EXPECT_EQ(log.Count(LogLevel::Warning, "moved aside to settings.json.damaged"), 1);
                // The copy must be byte for byte what was there, so that it can still be repaired
                // by hand.
                EXPECT_EQ(ReadAll(aside), bytes);
                EXPECT_FALSE(std::filesystem::exists(File()));
            }
            EXPECT_EQ(std::filesystem::exists(aside), outcome == Outcome::MovedAside);
            if (outcome == Outcome::ValueSkipped) {
                EXPECT_EQ(log.Count(LogLevel::Warning, "skipped \"value\""), 1);
            }
        }
        if (std::filesystem::is_directory(File())) {
            // Nothing can be saved over a folder; the store still answers.
            LogCapture log;
            Settings::SetInt("after", 3);
            // The failed save costs one line and returns false, while the value stays readable in
            // memory.
            EXPECT_FALSE(Settings::Save());
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(Settings::GetInt("after"), 3);
            continue;
        }
        Settings::SetInt("after", 3);
        // Setting "after" is a real change, so this save has to succeed even over a file that
        // could not be read.
        ASSERT_TRUE(Settings::Save());
        LogCapture log;
        Settings::Load();
        EXPECT_EQ(Settings::GetInt("after"), 3);
        if (outcome == Outcome::ValueSkipped) {
            // Written back as it was, so it is skipped again, and no worse.
            EXPECT_EQ(log.Lines().size(), 1u);
            const auto at = bytes.find("\"value\":");
            ASSERT_NE(at, std::string::npos);
            // Takes the text from "value": up to but not including the closing brace. For
            // {"value":true} of 14 bytes, at is 1 and the length is 12, giving "value":true, which
            // must appear unchanged in the saved file.
            EXPECT_NE(ReadAll(File()).find(bytes.substr(at, bytes.size() - at - 1)), std::string::npos);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

// One odd entry among good ones: the good ones load, the odd one is named
// once and written back exactly as it was when something else is saved.
TEST_F(SettingsStore, OddEntriesAreSkippedByNameAndKeptVerbatim) {
    // Each entry is valid JSON that the store has no kind for: a bool, an integer too big for an
    // int, null, a list, and a number past the range of a double. The list has a space after its
    // first comma and a bracket inside a string, so it survives only if its raw text is kept and
    // strings are respected when looking for its end.
    const std::string odd[] = {
        R"("fps_60_enabled":true)",
        R"("bigCount":1234567890123)",
        R"("nothing":null)",
        R"("list":[1, 2,{"a":"]"}])",
        R"("huge":1e400)",
    };
    std::string text = R"({"MusicVolume":0.25,"playTimes":3,"Nickname":"Zoë")";
    for (const auto& entry : odd) text += "," + entry;
    text += "}";
    WriteAll(File(), text);
    {
        LogCapture log;
        Settings::Load();
        // One line per odd entry, and none for the three good ones.
        EXPECT_EQ(log.Lines().size(), std::size(odd));
        for (const char* key : {"fps_60_enabled", "bigCount", "nothing", "list", "huge"}) {
            EXPECT_EQ(log.Count(LogLevel::Warning, "\"" + std::string(key) + "\""), 1) << key;
            EXPECT_FALSE(Settings::HasKey(key)) << key;
        }
    }
    EXPECT_EQ(Settings::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Settings::GetInt("playTimes"), 3);
    EXPECT_EQ(Settings::GetString("Nickname"), "Zoë");
    // A skipped key behaves like a missing one: the caller gets the default, not a cut-down
    // number.
    EXPECT_EQ(Settings::GetInt("bigCount", 7), 7);

    // Save writes only after a change, so one good value is altered to force the odd entries
    // through a rewrite.
    Settings::SetInt("playTimes", 4);
    ASSERT_TRUE(Settings::Save());
    const std::string saved = ReadAll(File());
    for (const auto& entry : odd) EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in " << saved;
    EXPECT_NE(saved.find(R"("playTimes":4)"), std::string::npos);

    // Setting a skipped key takes it over; deleting one drops it.
    Settings::SetInt("fps_60_enabled", 1);
    Settings::DeleteKey("nothing");
    ASSERT_TRUE(Settings::Save());
    Settings::Load();
    EXPECT_EQ(Settings::GetInt("fps_60_enabled"), 1);
    // The word null occurred only in the deleted entry, so its absence shows that the kept raw
    // text went with the key.
    EXPECT_EQ(ReadAll(File()).find("null"), std::string::npos);
}

TEST_F(SettingsStore, TenThousandAndOneKeysAllLoad) {
    // 10001 members are named k0 to k10000; checking the first and the last shows that no limit
    // cuts the list short.
    WriteAll(File(), testsupport::ManyMembers(10001));
    LogCapture log;
    Settings::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Settings::GetInt("k0"), 1);
    EXPECT_EQ(Settings::GetInt("k10000"), 1);
}

TEST_F(SettingsStore, TheLastThreeDamagedFilesAreKept) {
    // Each load moves the older copies one place down. After the fourth, "damaged 4" has the plain
    // name, 3 has .1, 2 has .2, and "damaged 1" is gone.
    for (int i = 1; i <= 4; ++i) {
        WriteAll(File(), "damaged " + std::to_string(i));
        LogCapture log;
        Settings::Load();
        EXPECT_EQ(log.Count(LogLevel::Warning, "moved aside"), 1);
    }
    EXPECT_EQ(ReadAll(Root() / "settings.json.damaged"), "damaged 4");
    EXPECT_EQ(ReadAll(Root() / "settings.json.damaged.1"), "damaged 3");
    EXPECT_EQ(ReadAll(Root() / "settings.json.damaged.2"), "damaged 2");
    // The full listing also shows that no fourth copy was made and that settings.json itself was
    // moved, not copied.
    EXPECT_EQ(testsupport::Entries(Root()),
              (std::vector<std::string>{"settings.json.damaged", "settings.json.damaged.1", "settings.json.damaged.2"}));
}

TEST_F(SettingsStore, FloatsAtTheEdgesOfTheirRangeSurviveTheirOwnSave) {
    // The largest and lowest floats, the smallest subnormal and the smallest normal one. A reader
    // that treats tiny values as errors, or a writer with too few digits, would lose some of them.
    const float values[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()};
    for (std::size_t i = 0; i < std::size(values); ++i) Settings::SetFloat("f" + std::to_string(i), values[i]);
    ASSERT_TRUE(Settings::Save());
    LogCapture log;
    Settings::Load();
    // The message is evaluated only when the check fails, so indexing the first line is valid
    // there.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(Settings::GetFloat("f" + std::to_string(i)), values[i]);
    // Past halfway to the next power of two a number rounds to infinity: no float holds it.
    WriteAll(File(), R"({"a":3.4028235677973366e38,"b":3.4028235e38})");
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_EQ(Settings::GetFloat("b"), std::numeric_limits<float>::max());
}

// A damaged text is useless and the next save replaces it at once; a file
// that could not be read may be the player's good settings behind a passing
// fault, so a save with nothing changed must not put an empty store over it.
TEST_F(SettingsStore, AFileThatCannotBeReadIsKeptUntilSomethingChanges) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool needsPermissions;
    };
    // The large file holds a string of 2u << 20, or 2097152, letters. The pipe has no writer, so
    // an ordinary blocking open for reading would hang; Load has to notice what it is first.
    const Case cases[] = {
        {"too large", [](const std::filesystem::path& p) { WriteAll(p, "{\"a\":\"" + std::string(2u << 20, 'a') + "\"}"); },
         false},
        {"not a plain file", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
        {"no permission",
         [](const std::filesystem::path& p) {
             WriteAll(p, R"({"MusicVolume":0.25})");
             // Rights are taken away only after the text is written, since the write needs them.
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         true},
    };
    // The field file is the exact text expected after the save. The failed load left the store
    // empty, so only the change itself appears and none of the old contents come back.
    struct Change {
        const char* name;
        std::function<void()> apply;
        const char* file;
    };
    // A delete or a clear changes nothing in the empty store, but the file
    // may hold the key, so it still has to be written.
    const Change changes[] = {
        {"set", [] { Settings::SetInt("after", 3); }, R"({"after":3})"},
        {"delete", [] { Settings::DeleteKey("MusicVolume"); }, "{}"},
        {"clear", [] { Settings::DeleteAll(); }, "{}"},
    };
    for (const Case& c : cases) {
        // Each of the nine pairs plants its file afresh, because the pair before it ended by
        // overwriting it.
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(c.name) + ", then " + change.name);
            if (c.needsPermissions && testsupport::RunningAsRoot()) continue;
            // mkfifo fails if the path exists, so the old file has to go first.
            std::filesystem::remove_all(File());
            c.make(File());
            // Type and size come from file status alone, which works without opening the pipe or
            // having read rights. Together they stand in for a comparison of contents.
            const auto kind = std::filesystem::symlink_status(File()).type();
            const auto size = kind == std::filesystem::file_type::regular ? std::filesystem::file_size(File()) : 0u;
            {
                LogCapture log;
                Settings::Load();
                EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
                // Nothing has changed since the load, so Save reports success without writing and
                // without a second warning.
                EXPECT_TRUE(Settings::Save());
                EXPECT_EQ(log.Lines().size(), 1u);
            }
            EXPECT_EQ(std::filesystem::symlink_status(File()).type(), kind);
            if (kind == std::filesystem::file_type::regular) {
                EXPECT_EQ(std::filesystem::file_size(File()), size);
            }

            // A real change still goes out, over whatever was there. (Reading
            // a pipe left in place would wait for a writer, so look first.)
            change.apply();
            ASSERT_TRUE(Settings::Save());
            ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File())));
            // For the file without permissions, this read also shows that the saved file did not
            // take over the missing rights.
            EXPECT_EQ(ReadAll(File()), change.file);
        }
    }
}

TEST_F(SettingsStore, ACorruptFileIsReplacedByTheNextSave) {
    WriteAll(File(), R"({"a":1,)");
    LogCapture log;
    Settings::Load();
    EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
    // No setting was touched since the load, yet this must write. Loading damaged text itself
    // leaves a save due, unlike a file that could not be read.
    ASSERT_TRUE(Settings::Save());
    EXPECT_EQ(ReadAll(File()), "{}");
    log.Clear();
    Settings::Load();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsStore, WriteThatFailsHalfWayKeepsTheOldFile) {
    Settings::SetString("big", std::string(4000, 'x'));
    ASSERT_TRUE(Settings::Save());
    const std::string before = ReadAll(File());

    Settings::SetString("big", std::string(8000, 'y'));
    {
        // The limit of 5000 bytes lies between the 4000 letters already saved and the 8000 now
        // waiting, so the write starts but cannot finish. It applies only within this block.
        testsupport::FileSizeLimit limit(5000);  // the new text stops part-way
        LogCapture log;
        EXPECT_FALSE(Settings::Save());
        EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
    }
    EXPECT_EQ(ReadAll(File()), before);
    // No partly written file may stay behind under another name.
    EXPECT_EQ(testsupport::Entries(Root()), std::vector<std::string>{"settings.json"});

    // The change is still pending and goes out once the disk has room.
    ASSERT_TRUE(Settings::Save());
    Settings::Load();
    EXPECT_EQ(Settings::GetString("big"), std::string(8000, 'y'));
}

TEST_F(SettingsStore, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
    Settings::SetFloat("volume", 0.5f);
    LogCapture log;
    // JSON has no way to write NaN or infinity, and a file with such a literal would be moved
    // aside as a whole on the next load. So the value is refused when set, at the cost of one
    // warning each.
    Settings::SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    Settings::SetFloat("other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    // A refused set keeps the earlier value, and for a new key it creates nothing.
    EXPECT_EQ(Settings::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(Settings::HasKey("other"));
    ASSERT_TRUE(Settings::Save());
    log.Clear();
    Settings::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Settings::GetFloat("volume"), 0.5f);
}

TEST_F(SettingsStore, TextsWithBrokenUtf8StillSaveAReadableFile) {
    // The byte 0xff can never occur in UTF-8, and a file holding it would count as damaged.
    Settings::SetString("name", "a\xff");
    ASSERT_TRUE(Settings::Save());
    LogCapture log;
    Settings::Load();
    EXPECT_TRUE(log.Lines().empty());
    // The bad byte comes back as U+FFFD, the replacement character, which takes three bytes in
    // UTF-8.
    EXPECT_EQ(Settings::GetString("name"), "a\xef\xbf\xbd");
}

TEST_F(SettingsStore, LoadFromTextAcceptsStoresAndRejectsTheRest) {
    EXPECT_TRUE(Settings::LoadFromText(R"({"a":1,"b":2.5,"c":"x"})"));
    EXPECT_EQ(Settings::GetInt("a"), 1);
    EXPECT_EQ(Settings::GetFloat("b"), 2.5f);
    LogCapture log;
    // An unusable entry costs one line but does not reject the text; "a" still loads.
    EXPECT_TRUE(Settings::LoadFromText(R"({"a":1,"b":false})"));
    EXPECT_EQ(Settings::GetInt("a"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(Settings::LoadFromText(R"([1])"));
    // A rejected text also empties the store, so "a" from the load before is gone.
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace

namespace {
// A link planted at the store's name, pointing at another program's JSON:
// none of its keys are read, the next save puts a file of the store's own
// in the link's place, and the file it pointed at is left as it was.
TEST_F(SettingsStore, ALinkAtTheFileNameIsNeverReadThrough) {
    const std::filesystem::path outside = Root() / "elsewhere" / "other.json";
    WriteAll(outside, R"({"token":"secret","volume":0.5})");
    std::filesystem::create_symlink(outside, File());
    LogCapture log;
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("token"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "symbolic link"), 1);
    Settings::SetInt("playTimes", 2);
    ASSERT_TRUE(Settings::Save());
    EXPECT_FALSE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(ReadAll(File()), R"({"playTimes":2})");
    EXPECT_EQ(ReadAll(outside), R"({"token":"secret","volume":0.5})");
}
}  // namespace
