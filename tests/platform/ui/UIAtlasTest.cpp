// The atlas holds only the rows its regions were placed in, and grows at the
// top as more are placed: texels written earlier stay where their UVs say.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/UIAtlas.h"

namespace {

// The texel at a region's bottom-left corner, found the way a renderer does:
// through its UVs in the layout's rows.
std::uint8_t CornerTexel(const engine::AtlasRegion& r) {
    engine::UIAtlas& atlas = engine::UIAtlas::Get();
    const std::vector<std::uint8_t>& pixels = atlas.Pixels();
    const int x = static_cast<int>(r.uvMin.x * static_cast<float>(atlas.Width()) + 0.5f);
    const int y = static_cast<int>(r.uvMin.y * static_cast<float>(atlas.Height()) + 0.5f);
    EXPECT_LT(y, atlas.HeldHeight());
    return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.Width()) + static_cast<std::size_t>(x));
}

engine::AtlasRegion Filled(int width, int height, std::uint8_t value) {
    return engine::UIAtlas::Get().Add(width, height, [value](std::uint8_t* out, int w, int h) {
        for (int i = 0; i < w * h; ++i) out[i] = value;
    });
}

}  // namespace

TEST(UIAtlas, HoldsThePlacedRowsAndGrowsWithoutMovingTexels) {
    engine::UIAtlas& atlas = engine::UIAtlas::Get();
    const engine::AtlasRegion first = Filled(64, 64, 77);
    ASSERT_TRUE(first.valid);
    atlas.Pixels();
    const int before = atlas.HeldHeight();
    EXPECT_LT(before, atlas.Height()) << "a few regions hold far fewer rows than the layout has";
    EXPECT_EQ(CornerTexel(first), 77);

    // Whole-width regions stack up past what is held.
    std::vector<engine::AtlasRegion> later;
    for (int i = 0; i < 6; ++i) later.push_back(Filled(atlas.Width(), 100, static_cast<std::uint8_t>(100 + i)));
    const std::uint32_t version = atlas.Version();
    const std::vector<std::uint8_t>& pixels = atlas.Pixels();
    EXPECT_GT(atlas.Version(), version) << "the renderer uploads again";
    EXPECT_GT(atlas.HeldHeight(), before);
    EXPECT_LE(atlas.HeldHeight(), atlas.Height());
    EXPECT_EQ(atlas.HeldHeight() & (atlas.HeldHeight() - 1), 0) << "a power of two";
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(atlas.Width()) * static_cast<std::size_t>(atlas.HeldHeight()));
    EXPECT_EQ(CornerTexel(first), 77) << "the first region's texels did not move";
    for (std::size_t i = 0; i < later.size(); ++i) {
        ASSERT_TRUE(later[i].valid);
        EXPECT_EQ(CornerTexel(later[i]), 100 + static_cast<int>(i));
    }
}
