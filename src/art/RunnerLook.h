#pragma once
// What tells one runner skin from another at a glance: its colours, the
// shape of its head and body, what it wears and the colour of the streaks it
// leaves while running. The default is the runner every new player starts as.

#include <cstdint>
#include <string>

#include "art/Art.h"

namespace Tarnwick::Art {

enum class HeadShape { Block, Round, Tall };
enum class BodyBuild { Regular, Slim, Broad };

struct RunnerLook {
    std::uint32_t top = Palette::Hoodie;  // hoodie, jacket or shirt: torso and arms
    std::uint32_t legs = Palette::Jeans;
    std::uint32_t skin = Palette::Skin;
    std::uint32_t shoes = Palette::Shoe;
    std::uint32_t hair = Palette::Hair;    // also the eyes and the mouth
    std::uint32_t accent = Palette::Cap;   // cap, headphones, visor
    std::uint32_t pack = Palette::Backpack;
    std::uint32_t trail = 0xffd21f;        // the streaks behind the feet while running
    HeadShape head = HeadShape::Block;
    BodyBuild build = BodyBuild::Regular;
    bool cap = true;
    bool headphones = false;
    bool backpack = true;
    bool hood = true;
    bool visor = false;  // a band of glass over the eyes
    bool antenna = false;
};

}  // namespace Tarnwick::Art
