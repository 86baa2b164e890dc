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

std::vector<engine::Materials::ColourSwap> DistrictSwaps(int district) {
    switch (district) {
        case 1:  // the old town: sandstone walls, brown trim, olive grass, trees in autumn, red tile roofs
            return {{Palette::Wall, 0xe6c39a},  {Palette::WallStripe, 0x8a5a34}, {Palette::Grass, 0xa9c44e},
                    {Palette::Leaves, 0xe08a2e}, {Palette::Roof, 0x93402c},       {Palette::HouseWall, 0xf0d3aa}};
        case 2:  // the harbour: pale concrete, blue trim, sand, dark pines, slate roofs
            return {{Palette::Wall, 0xd3e1e6},  {Palette::WallStripe, 0x2b8fd0}, {Palette::Grass, 0xe3cf96},
                    {Palette::Leaves, 0x2f8f62}, {Palette::Roof, 0x3d6a96},       {Palette::HouseWall, 0xffffff}};
        default: return {};
    }
}

namespace {
ColourPalette g_Palette = ColourPalette::Standard;
int g_District = 0;

void ApplySwaps() {
    std::vector<engine::Materials::ColourSwap> swaps = PaletteSwaps(g_Palette);
    const std::vector<engine::Materials::ColourSwap> district = DistrictSwaps(g_District);
    swaps.insert(swaps.end(), district.begin(), district.end());
    engine::Materials::SetColourSwaps(std::move(swaps));
}
}  // namespace

void ApplyColourPalette(ColourPalette palette) {
    g_Palette = palette;
    ApplySwaps();
}

void ApplyDistrictColours(int district) {
    if (district == g_District) return;
    g_District = district;
    ApplySwaps();
}

int DistrictColours() { return g_District; }

}  // namespace Tarnwick::Art
