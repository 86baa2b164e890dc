#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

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
    std::filesystem::path File() const { return Root() / "settings.json"; }
};

TEST_F(SettingsStore, RoundTripThroughTheFileKeepsKindsAndValues) {
    Settings::SetInt("playTimes", 12);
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
    EXPECT_EQ(Settings::GetInt("whole", -1), -1);
    EXPECT_EQ(Settings::GetString("Nickname"), "Zoë \"Z\"");
    EXPECT_TRUE(Settings::HasKey("empty"));
    EXPECT_EQ(ReadAll(File()),
              R"({"MusicVolume":0.3,"Nickname":"Zoë \"Z\"","empty":"","negative":-2147483648,"playTimes":12,"whole":2.0})");
}

TEST_F(SettingsStore, ReadsOfAnotherKindGiveTheDefault) {
    Settings::SetString("s", "5");
    Settings::SetInt("i", 5);
    EXPECT_EQ(Settings::GetInt("s", 9), 9);
    EXPECT_EQ(Settings::GetString("i", "d"), "d");
    EXPECT_EQ(Settings::GetFloat("i", 9.f), 5.f);  // an int reads as a float
    EXPECT_EQ(Settings::GetFloat("s", 9.f), 9.f);
    EXPECT_EQ(Settings::GetInt("missing", 4), 4);
    // Setting a key with another kind replaces it.
    Settings::SetFloat("i", 1.5f);
    EXPECT_EQ(Settings::GetInt("i", -1), -1);
    EXPECT_EQ(Settings::GetFloat("i"), 1.5f);
}

TEST_F(SettingsStore, DeleteKeyAndDeleteAllReachTheFile) {
    Settings::SetInt("a", 1);
    Settings::SetInt("b", 2);
    ASSERT_TRUE(Settings::Save());
    Settings::DeleteKey("a");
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
    std::filesystem::remove(File());
    Settings::SetInt("a", 1);  // the same value is no change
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
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsStore, HostileFilesGiveAnEmptyStoreOneWarningAndLaterSavesWork) {
    for (const auto& hostile : testsupport::HostileFiles(R"({"value":1.5,"other":"text"})")) {
        SCOPED_TRACE(hostile.name);
        if (hostile.needsPermissions && testsupport::RunningAsRoot()) continue;
        std::filesystem::remove_all(File());
        Settings::DeleteAll();
        Settings::Save();
        std::filesystem::remove_all(File());
        hostile.make(File());
        {
            LogCapture log;
            Settings::Load();
            if (hostile.validSettings) {
                EXPECT_TRUE(log.Lines().empty());
                continue;
            }
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
            EXPECT_FALSE(Settings::HasKey("value"));
        }
        if (std::filesystem::is_directory(File())) {
            // Nothing can be saved over a folder; the store still answers.
            LogCapture log;
            Settings::SetInt("after", 3);
            EXPECT_FALSE(Settings::Save());
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(Settings::GetInt("after"), 3);
            continue;
        }
        Settings::SetInt("after", 3);
        ASSERT_TRUE(Settings::Save());
        LogCapture log;
        Settings::Load();
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(Settings::GetInt("after"), 3);
    }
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
    const Case cases[] = {
        {"too large", [](const std::filesystem::path& p) { WriteAll(p, "{\"a\":\"" + std::string(2u << 20, 'a') + "\"}"); },
         false},
        {"not a plain file", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
        {"no permission",
         [](const std::filesystem::path& p) {
             WriteAll(p, R"({"MusicVolume":0.25})");
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         true},
    };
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
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(c.name) + ", then " + change.name);
            if (c.needsPermissions && testsupport::RunningAsRoot()) continue;
            std::filesystem::remove_all(File());
            c.make(File());
            const auto kind = std::filesystem::symlink_status(File()).type();
            const auto size = kind == std::filesystem::file_type::regular ? std::filesystem::file_size(File()) : 0u;
            {
                LogCapture log;
                Settings::Load();
                EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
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
            EXPECT_EQ(ReadAll(File()), change.file);
        }
    }
}

TEST_F(SettingsStore, ACorruptFileIsReplacedByTheNextSave) {
    WriteAll(File(), R"({"a":1,)");
    LogCapture log;
    Settings::Load();
    EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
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
        testsupport::FileSizeLimit limit(5000);  // the new text stops part-way
        LogCapture log;
        EXPECT_FALSE(Settings::Save());
        EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json"), 1);
    }
    EXPECT_EQ(ReadAll(File()), before);
    EXPECT_EQ(testsupport::Entries(Root()), std::vector<std::string>{"settings.json"});

    // The change is still pending and goes out once the disk has room.
    ASSERT_TRUE(Settings::Save());
    Settings::Load();
    EXPECT_EQ(Settings::GetString("big"), std::string(8000, 'y'));
}

TEST_F(SettingsStore, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
    Settings::SetFloat("volume", 0.5f);
    LogCapture log;
    Settings::SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    Settings::SetFloat("other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(Settings::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(Settings::HasKey("other"));
    ASSERT_TRUE(Settings::Save());
    log.Clear();
    Settings::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Settings::GetFloat("volume"), 0.5f);
}

TEST_F(SettingsStore, TextsWithBrokenUtf8StillSaveAReadableFile) {
    Settings::SetString("name", "a\xff");
    ASSERT_TRUE(Settings::Save());
    LogCapture log;
    Settings::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Settings::GetString("name"), "a\xef\xbf\xbd");
}

TEST_F(SettingsStore, LoadFromTextAcceptsStoresAndRejectsTheRest) {
    EXPECT_TRUE(Settings::LoadFromText(R"({"a":1,"b":2.5,"c":"x"})"));
    EXPECT_EQ(Settings::GetInt("a"), 1);
    EXPECT_EQ(Settings::GetFloat("b"), 2.5f);
    LogCapture log;
    EXPECT_FALSE(Settings::LoadFromText(R"({"a":1,"b":false})"));
    EXPECT_FALSE(Settings::HasKey("a"));  // all or nothing
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
