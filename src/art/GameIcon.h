#pragma once
// The game's icon, drawn from the world's palette: the three lanes running
// to the horizon under a spinning coin, on a rounded tile. One picture for
// the window, the desktop's launcher and the package.

#include <cstdint>
#include <vector>

namespace Tarnwick::Art {

// `size` x `size` pixels of 8-bit RGBA, top row first, straight (not
// premultiplied) alpha; transparent outside the tile. Sizes below 8 are
// drawn at 8.
std::vector<std::uint8_t> GameIcon(int size);

}  // namespace Tarnwick::Art
