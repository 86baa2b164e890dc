#pragma once
// Collectible counters, the selected skin, a nickname and the high score as
// statics over the settings store, plus the power-up duration table and the
// skin table configured on the asset. The counters the game banks between
// runs live in world variables; these are kept for the power-ups (durations,
// the coin multiplier) and the HUD's hoverboard count.

#include <string>
#include <vector>

#include "persistence/ItemTypes.h"

namespace Tarnwick {

struct ItemBoost {
    std::string sprite;              // picture of the power-up
    ItemType _type = ItemType::Jet;  // which power-up the row belongs to
    int boost = 12;                  // seconds the power-up lasts
    int increment = 2;               // seconds per upgrade step
    int maxBoost = 22;               // seconds
};

struct SkinDetail {
    int Price = 0;
    Cointype _type = Cointype::Coin;  // currency of the price
    bool isbuy = false;               // owned
};

class GameData {
public:
    // Reads and writes the "HighScore" setting itself; there is no field.
    struct HighScoreProperty {
        operator int() const;
        HighScoreProperty& operator=(int value);
    };

    static inline int Coin = 0;
    static inline int Multiple = 2;
    static inline int HeadStart = 0;
    static inline int Key = 0;
    static inline int Tape = 0;
    static inline int Hat = 0;
    static inline int ship = 0;
    static inline int Guitar = 0;
    static inline int SkateBoard = 0;
    static inline int selectedskin = 0;
    static inline std::string Nickname;
    static inline GameData* instance = nullptr;
    static inline HighScoreProperty HighScore{};

    std::vector<SkinDetail> skins;
    std::vector<std::string> items;  // pictures
    std::vector<ItemBoost> Boost;

    static void Load();
    static void Save();

    void GetBoost();
    void SetBoost();
    void SetSkinDetail();
    void GetSkinDetail() {}
    void ResetAll();

    // The first row for `type` in table order, or null.
    const ItemBoost* FindBoost(ItemType type) const;

    // The settings key of a duration row: "Boost" and the row index.
    static std::string BoostKey(std::size_t index) { return "Boost" + std::to_string(index); }
};

}  // namespace Tarnwick
