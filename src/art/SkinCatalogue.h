#pragma once
// The skins a player can buy and wear, read from a JSON file
// (assets/skins.json):
//
//   {"skins": [{"name": "Pibbet", "owned": true, "cost": 0,
//               "look": {"top": "#ff3d7f", "head": "round", "headphones": true, ...}}, ...]}
//
// Order in the file is catalogue order. A look member left out keeps the
// default runner's value. A file that cannot be used (missing, not JSON, no
// skins) yields the one default skin with one warning; a skin without a name,
// or with a name already taken, is skipped with a warning naming its index.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "art/RunnerLook.h"

namespace Tarnwick::Art {

struct SkinEntry {
    std::string name;
    bool owned = false;  // owned from the start
    int cost = 0;        // coins
    RunnerLook look;
};

std::vector<SkinEntry> ParseSkinCatalogue(std::string_view jsonText, std::string_view sourceName);
std::vector<SkinEntry> LoadSkinCatalogue(const std::filesystem::path& file);
// The catalogue that comes with the game.
std::filesystem::path DefaultSkinCatalogue();
// What is left when no catalogue can be read: the default runner, owned.
std::vector<SkinEntry> FallbackSkinCatalogue();

}  // namespace Tarnwick::Art
