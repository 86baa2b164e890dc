#pragma once
// Kinds shared across the game: power-ups and collectibles.

namespace Tarnwick {

enum class ItemType { Jet = 0, Sneaker = 1, MysteryBox = 2, Magnet = 3, X2_Multiple = 4, HoverBoard = 5 };

enum class Cointype { Coin = 0, Tape = 1, Hat = 2, ship = 3, Guitar = 4, Hover = 5, Headstart = 6, Keys = 7 };

}  // namespace Tarnwick
