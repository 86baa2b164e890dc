#pragma once
// The catalogue entry a skin model carries: its name, whether every player
// owns it from the start, and its price in coins.

#include <string>

#include "platform/core/Component.h"

namespace Tarnwick {

class SkinData : public engine::Component {
public:
    std::string Name;
    bool Owned = false;
    int Cost = 0;  // coins
};

// Marks a skin model's root.
class CharacterSkin : public engine::Component {};

}  // namespace Tarnwick
