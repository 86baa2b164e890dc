#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "art/Art.h"
#include "art/GameIcon.h"

using namespace Tarnwick;

namespace {
struct Pixel {
    int r, g, b, a;
};

Pixel At(const std::vector<std::uint8_t>& pixels, int size, float x, float y) {
    const int px = static_cast<int>(x * static_cast<float>(size)), py = static_cast<int>(y * static_cast<float>(size));
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Near(Pixel p, std::uint32_t rgb, int tolerance = 12) {
    return std::abs(p.r - static_cast<int>((rgb >> 16) & 0xff)) <= tolerance &&
           std::abs(p.g - static_cast<int>((rgb >> 8) & 0xff)) <= tolerance &&
           std::abs(p.b - static_cast<int>(rgb & 0xff)) <= tolerance;
}
}  // namespace

// The launcher's and the window's icon: a tile with rounded corners the
// desktop's background shows through, the coin at its heart, the track
// below, at every size the desktop asks for.
TEST(GameIcon, ATileWithTheCoinAboveTheTrackAtEverySize) {
    for (const int size : {16, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const auto icon = Art::GameIcon(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
        for (const auto& [x, y] : {std::pair{0.01f, 0.01f}, {0.99f, 0.01f}, {0.01f, 0.99f}, {0.99f, 0.99f}}) {
            EXPECT_EQ(At(icon, size, x, y).a, 0) << "corner " << x << "," << y;
        }
        const Pixel coin = At(icon, size, 0.52f, 0.4f);
        EXPECT_EQ(coin.a, 255);
        EXPECT_TRUE(Near(coin, Art::Palette::Coin)) << coin.r << "," << coin.g << "," << coin.b;
        // Grass at the sides of the near track, track in the middle.
        EXPECT_TRUE(Near(At(icon, size, 0.03f + 0.03f, 0.7f), Art::Palette::Grass));
        EXPECT_FALSE(Near(At(icon, size, 0.5f, 0.9f), Art::Palette::Grass));
        EXPECT_EQ(At(icon, size, 0.5f, 0.9f).a, 255);
    }
    // Too small to draw asks for the smallest picture.
    EXPECT_EQ(Art::GameIcon(0).size(), static_cast<std::size_t>(8 * 8 * 4));
}
