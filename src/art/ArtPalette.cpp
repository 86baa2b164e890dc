#include "art/ArtPalette.h"

#include <vector>

#include "art/Art.h"

namespace Tarnwick::Art {

namespace {
constexpr std::uint32_t kStripeBlack = 0x1a1a1a;
}

using engine::Materials::ColourSwap;

namespace {
constexpr ColourSwap kRedGreen[] = {{Palette::BarrierRed, kStripeBlack}, {Palette::Ramp, 0x30e0e0}, {Palette::RampSide, 0x1c7f8a}};
constexpr ColourSwap kBlueYellow[] = {{Palette::BarrierRed, kStripeBlack}, {Palette::TrainB, 0xff8c00},
                                      {Palette::Ramp, 0xf8f8f8}, {Palette::RampSide, 0x9a9a9a}};
// The old town: sandstone walls, brown trim, olive grass, trees in autumn, red tile roofs.
constexpr ColourSwap kOldTown[] = {{Palette::Wall, 0xe6c39a},   {Palette::WallStripe, 0x8a5a34}, {Palette::Grass, 0xa9c44e},
                                   {Palette::Leaves, 0xe08a2e}, {Palette::Roof, 0x93402c},       {Palette::HouseWall, 0xf0d3aa}};
// The harbour: pale concrete, blue trim, sand, dark pines, slate roofs.
constexpr ColourSwap kHarbour[] = {{Palette::Wall, 0xd3e1e6},   {Palette::WallStripe, 0x2b8fd0}, {Palette::Grass, 0xe3cf96},
                                   {Palette::Leaves, 0x2f8f62}, {Palette::Roof, 0x3d6a96},       {Palette::HouseWall, 0xffffff}};
}  // namespace

std::span<const ColourSwap> PaletteSwaps(ColourPalette palette) {
    switch (palette) {
        case ColourPalette::RedGreen: return kRedGreen;
        case ColourPalette::BlueYellow: return kBlueYellow;
        default: return {};
    }
}

std::span<const ColourSwap> DistrictSwaps(int district) {
    switch (district) {
        case 1: return kOldTown;
        case 2: return kHarbour;
        default: return {};
    }
}

namespace {
ColourPalette g_Palette = ColourPalette::Standard;
int g_District = 0;

// A district changes about once a minute in a run: the combined list is
// built in storage kept for it, so the change allocates nothing.
void ApplySwaps() {
    static std::vector<ColourSwap> swaps = [] {
        std::vector<ColourSwap> v;
        v.reserve(32);
        return v;
    }();
    const std::span<const ColourSwap> palette = PaletteSwaps(g_Palette), district = DistrictSwaps(g_District);
    swaps.assign(palette.begin(), palette.end());
    swaps.insert(swaps.end(), district.begin(), district.end());
    engine::Materials::SetColourSwaps(swaps);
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
