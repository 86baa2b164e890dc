/*
 * Checks how GameData moves its values in and out of Settings. The counters and the nickname are
 * static, while the boost and skin tables belong to an instance, so the fixture resets some
 * statics and fills a fresh asset for each test. Most tests change values, store them, call
 * Settings::Load to read the file again and then compare, which proves that the values reached the
 * disk and not just memory.
 */
#include <gtest/gtest.h>

#include "persistence/GameData.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/Settings.h"

namespace {
namespace Settings = engine::Settings;
using Tarnwick::GameData;
using Tarnwick::ItemType;

class GameDataTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        // The base sets up the data folder, so it runs before anything touches the game's values.
        DataFolderTest::SetUp();
        GameData::Coin = 0;
        GameData::Multiple = 2;
        GameData::Nickname.clear();
        // The first row's 12 is also the base that the boost tests count from. Two Jet rows are
        // there to test which one a lookup returns.
        asset.Boost = {{"jet", ItemType::Jet, 12}, {"magnet", ItemType::Magnet, 15}, {"jet2", ItemType::Jet, 20}};
        asset.skins = {{0, {}, true}, {500, {}, false}, {900, {}, true}};
    }
    GameData asset;
};

TEST_F(GameDataTest, LoadKeepsTheMultiplierAboveOne) {
    struct Case {
        const char* why;
        bool stored;
        int multiple;
        int expected;
    };
    // Stored values of 1 or less come back as 2. The negative case follows three, so the static
    // still holds 3 when Load runs and has to be actively put back to 2.
    const Case cases[] = {{"absent", false, 0, 2}, {"zero", true, 0, 2}, {"one", true, 1, 2}, {"three", true, 3, 3},
                          {"negative", true, -4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this, the absent case could find a key, and each case has to start from nothing
        // stored.
        Settings::DeleteAll();
        if (c.stored) Settings::SetInt("Multiple", c.multiple);
        GameData::Load();
        EXPECT_EQ(GameData::Multiple, c.expected);
    }
}

TEST_F(GameDataTest, SaveThenLoadRoundTripsEveryValueThroughTheFile) {
    GameData::Coin = 120;
    GameData::Multiple = 3;
    GameData::HeadStart = 1;
    GameData::Key = 2;
    GameData::Tape = 3;
    GameData::Hat = 4;
    GameData::ship = 5;
    GameData::Guitar = 6;
    GameData::SkateBoard = 7;
    GameData::selectedskin = 8;
    GameData::Nickname = "Zoë";
    GameData::HighScore = 999;
    GameData::Save();

    // These four and the nickname are wiped so that they can match below only if Load brought them
    // back.
    GameData::Coin = GameData::Key = GameData::SkateBoard = GameData::selectedskin = 0;
    GameData::Nickname.clear();
    Settings::Load();  // what the next launch reads
    GameData::Load();
    EXPECT_EQ(GameData::Coin, 120);
    EXPECT_EQ(GameData::Multiple, 3);
    EXPECT_EQ(GameData::Key, 2);
    EXPECT_EQ(GameData::SkateBoard, 7);
    EXPECT_EQ(GameData::selectedskin, 8);
    EXPECT_EQ(GameData::Nickname, "Zoë");
    EXPECT_EQ(static_cast<int>(GameData::HighScore), 999);
    EXPECT_EQ(Settings::GetInt("ship"), 5);
}

TEST_F(GameDataTest, LoadWritesTheHighScoreBack) {
    EXPECT_FALSE(Settings::HasKey("HighScore"));
    GameData::Load();
    EXPECT_TRUE(Settings::HasKey("HighScore"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Settings::GetInt("HighScore", -1), 0);
}

TEST_F(GameDataTest, BoostDurationsAreStoredAsOffsets) {
    // The rows start at 12, 15 and 20; a missing offset counts as 0, so all become 12.
    asset.GetBoost();  // nothing stored: every row back at the base
    for (const auto& row : asset.Boost) EXPECT_EQ(row.boost, 12);

    asset.Boost[1].boost = 18;
    asset.Boost[2].boost = 22;
    asset.SetBoost();
    // Offsets from the base of 12: 12 - 12 = 0, 18 - 12 = 6 and 22 - 12 = 10.
    EXPECT_EQ(Settings::GetInt("Boost0", -1), 0);
    EXPECT_EQ(Settings::GetInt("Boost1", -1), 6);
    EXPECT_EQ(Settings::GetInt("Boost2", -1), 10);
    Settings::Load();
    GameData fresh;
    fresh.Boost = asset.Boost;
    // The copied rows keep their kinds but lose their durations, so 18 and 22 can only come from
    // 12 + 6 and 12 + 10.
    for (auto& row : fresh.Boost) row.boost = 0;
    fresh.GetBoost();
    EXPECT_EQ(fresh.Boost[1].boost, 18);
    EXPECT_EQ(fresh.Boost[2].boost, 22);
    // The first row of a kind wins.
    EXPECT_EQ(fresh.FindBoost(ItemType::Jet), &fresh.Boost[0]);
    // A kind without a row gives null, so callers have to check.
    EXPECT_EQ(fresh.FindBoost(ItemType::HoverBoard), nullptr);
}

TEST_F(GameDataTest, SkinOwnershipIsOneCharacterPerSkin) {
    asset.SetSkinDetail();
    Settings::Load();
    // The flags true, false, true become 1, 0, 1 in table order.
    EXPECT_EQ(Settings::GetString("skindetail"), "101");
}

TEST_F(GameDataTest, ResetAllClearsEveryoneElsesSettingsToo) {
    Settings::SetFloat("MusicVolume", 0.4f);
    Settings::SetInt("playTimes", 30);
    GameData::Coin = 50;
    GameData::Multiple = 5;
    GameData::Key = 3;
    GameData::Nickname = "kept";
    GameData::HighScore = 77;
    asset.Boost[1].boost = 20;
    asset.ResetAll();
    // Reading the file again shows that the reset was written out, not just applied in memory.
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("MusicVolume"));
    EXPECT_FALSE(Settings::HasKey("playTimes"));
    EXPECT_EQ(GameData::Coin, 0);
    EXPECT_EQ(GameData::Multiple, 2);
    EXPECT_EQ(GameData::Key, 0);
    // The nickname in memory outlives the reset, unlike the coins, multiplier and keys.
    EXPECT_EQ(GameData::Nickname, "kept");
    EXPECT_EQ(Settings::GetInt("HighScore", -1), 0);
    EXPECT_EQ(Settings::GetInt("Multiple"), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Settings::GetInt("Boost" + std::to_string(i), -1), 0);
    // The row goes back to the base of 12, not to the 15 the fixture gave it.
    EXPECT_EQ(asset.Boost[1].boost, 12);
    // The table's own flags overwrite the fixed "1000000000" of the reset.
    EXPECT_EQ(Settings::GetString("skindetail"), "101");
}

}  // namespace
