/*
 * Copies the static counters and the per-object power-up and skin tables to and from a key-value
 * settings store. Load and Save handle the statics, GetBoost and SetBoost the durations, and
 * SetSkinDetail the ownership flags. Saving overwrites the stored values with whatever is in
 * memory, so load a group before saving it. The high score has no copy in memory: reading or
 * assigning it goes straight to the store.
 */
#include "persistence/GameData.h"

#include "platform/core/Settings.h"

namespace Tarnwick {
namespace Settings = engine::Settings;

namespace {
// Stored durations are offsets from the base duration, so an absent key
// means the unupgraded power-up.
constexpr int kBaseBoost = 12;
}

GameData::HighScoreProperty::operator int() const { return Settings::GetInt("HighScore", 0); }

GameData::HighScoreProperty& GameData::HighScoreProperty::operator=(int value) {
    Settings::SetInt("HighScore", value);
    return *this;
}

void GameData::Load() {
    Coin = Settings::GetInt("Coin", 0);
    Multiple = Settings::GetInt("Multiple", 0);
    // The assignment writes the stored score back, or 0 if there was none, so the key exists
    // afterwards.
    HighScore = Settings::GetInt("HighScore", 0);
    HeadStart = Settings::GetInt("HeadStart", 0);
    Key = Settings::GetInt("Key", 0);
    Tape = Settings::GetInt("Tape", 0);
    Hat = Settings::GetInt("Hat", 0);
    ship = Settings::GetInt("ship", 0);
    Guitar = Settings::GetInt("Guitar", 0);
    SkateBoard = Settings::GetInt("SkateBoard", 0);
    selectedskin = Settings::GetInt("selectedskin", 0);
    Nickname = Settings::GetString("Nickname", "");
    // An absent, negative, 0 or 1 multiplier becomes 2 after a load.
    if (Multiple <= 1) Multiple = 2;
}

void GameData::Save() {
    Settings::SetInt("Coin", Coin);
    Settings::SetInt("HighScore", Settings::GetInt("HighScore", 0));
    Settings::SetInt("Multiple", Multiple);
    Settings::SetInt("HeadStart", HeadStart);
    Settings::SetInt("Key", Key);
    Settings::SetInt("Tape", Tape);
    Settings::SetInt("Hat", Hat);
    Settings::SetInt("ship", ship);
    Settings::SetInt("Guitar", Guitar);
    Settings::SetInt("SkateBoard", SkateBoard);
    Settings::SetInt("selectedskin", selectedskin);
    Settings::SetString("Nickname", Nickname);
    Settings::Save();
}

void GameData::GetBoost() {
    // A stored offset of 4 gives 16 seconds. Keys follow the row index, so reordering the table
    // hands stored durations to other power-ups.
    for (std::size_t i = 0; i < Boost.size(); ++i) Boost[i].boost = Settings::GetInt(BoostKey(i), 0) + kBaseBoost;
}

void GameData::SetBoost() {
    for (std::size_t i = 0; i < Boost.size(); ++i) Settings::SetInt(BoostKey(i), Boost[i].boost - kBaseBoost);
    Settings::Save();
}

void GameData::SetSkinDetail() {
    std::string owned;
    owned.reserve(skins.size());
    // One character per skin in table order: owned, not owned, owned gives "101".
    for (const SkinDetail& skin : skins) owned += skin.isbuy ? '1' : '0';
    Settings::SetString("skindetail", owned);
    Settings::Save();
}

void GameData::ResetAll() {
    // Clearing comes first, because the saves below write the starting values into the emptied
    // store.
    Settings::DeleteAll();
    HeadStart = Key = Tape = Hat = ship = Guitar = SkateBoard = selectedskin = 0;
    HighScore = 0;
    Coin = 0;
    Multiple = 2;
    Settings::SetString("skindetail", "1000000000");
    for (ItemBoost& row : Boost) row.boost = kBaseBoost;
    Save();
    SetSkinDetail();
    SetBoost();
}

// The result points into Boost and becomes invalid when that vector reallocates.
const ItemBoost* GameData::FindBoost(ItemType type) const {
    for (const ItemBoost& row : Boost) {
        if (row._type == type) return &row;
    }
    return nullptr;
}

}  // namespace Tarnwick
