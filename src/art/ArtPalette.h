#pragma once
// The colour-blind-safe palettes: which of the art's colours are drawn as
// others. The obstacle kinds also differ in shape (a striped board, a board
// on legs over a dark opening, a slope, a car with windows), and both safe
// palettes give the barriers black-and-white stripes, a pattern every eye
// reads; then each keeps the remaining kinds apart for its own confusion:
// red-green turns the ramp cyan, blue-yellow turns the yellow train orange
// and the ramp white.

#include <cstdint>
#include <span>

#include "preferences/AccessSettings.h"
#include "platform/render/Material.h"

namespace Tarnwick::Art {

std::span<const engine::Materials::ColourSwap> PaletteSwaps(ColourPalette palette);
// Draws every material, made or to be made, in the palette's colours.
void ApplyColourPalette(ColourPalette palette);

// The near scene of each district of the run (0 downtown, 1 the old town, 2
// the harbour): walls, trim, grass, trees and houses in the district's own
// colours. Obstacles never change, so what is dangerous reads the same
// everywhere; the district's swaps apply on top of the palette's.
std::span<const engine::Materials::ColourSwap> DistrictSwaps(int district);
void ApplyDistrictColours(int district);
int DistrictColours();

}  // namespace Tarnwick::Art
