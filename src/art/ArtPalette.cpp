#include "art/ArtPalette.h"

#include "art/Art.h"

namespace Tarnwick::Art {

namespace {
constexpr std::uint32_t kStripeBlack = 0x1a1a1a;
}

std::vector<engine::Materials::ColourSwap> PaletteSwaps(ColourPalette palette) {
    switch (palette) {
        case ColourPalette::RedGreen:
            return {{Palette::BarrierRed, kStripeBlack}, {Palette::Ramp, 0x30e0e0},
                    {Palette::RampSide, 0x1c7f8a}};
        case ColourPalette::BlueYellow:
            return {{Palette::BarrierRed, kStripeBlack}, {Palette::TrainB, 0xff8c00}, {Palette::Ramp, 0xf8f8f8},
                    {Palette::RampSide, 0x9a9a9a}};
        default: return {};
    }
}

void ApplyColourPalette(ColourPalette palette) { engine::Materials::SetColourSwaps(PaletteSwaps(palette)); }

}  // namespace Tarnwick::Art
