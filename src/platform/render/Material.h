#pragma once
// Colour materials: one colour with simple diffuse light, ambient and fog.
// Materials are registered once and never change, so a material id is a
// stable key for grouping draws.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

using MaterialId = std::uint32_t;

struct Material {
    Vec4 color{1.f};      // linear 0..1 RGBA
    float unlit = 0.f;    // 0 fully lit, 1 the colour as is (lamps, windows, sky pieces)
    float fog = 1.f;      // how much distance fog applies (the far skyline keeps some colour)
    bool bend = true;     // follows the curved-world bend
    bool transparent = false;  // blended after the opaque draws, no depth writes
    bool blob = false;    // alpha fades out radially from the centre of the face (drop shadow)

    bool operator==(const Material&) const = default;
};

namespace Materials {
// The id of an equal material, registering it the first time.
MaterialId Get(const Material& material);
// Shorthand for a lit opaque colour; `hex` is 0xRRGGBB.
MaterialId Color(std::uint32_t hex);
MaterialId Color(Vec4 rgba);
const Material& Find(MaterialId id);  // an unknown id gives the default white (as drawn, swaps applied)
// Colours drawn in place of others (a colour-blind-safe palette): every
// material whose colour is `from` (0xRRGGBB, any alpha) draws as `to`, now and
// when made later. Lookups still go by the colour asked for. An empty list
// draws every material as made. The list is copied into storage kept from
// call to call, so changing it in play allocates nothing.
struct ColourSwap {
    std::uint32_t from = 0, to = 0;
};
void SetColourSwaps(const std::vector<ColourSwap>& swaps);
std::size_t Count();
Vec4 FromHex(std::uint32_t hex, float alpha = 1.f);
}  // namespace Materials

}  // namespace engine
