// The segment seen from above: the track runs up the picture, lanes as
// darker beds, each kind of thing in its own colour, the path found on top.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "SegmentChecker.h"

namespace Tarnwick::SegCheck {

namespace {
// Paints a checked segment into an in-memory RGB image and writes it out as a PNG. World x runs
// across the picture and world z runs up it, and height shows only through colour. DrawTopView
// sizes the Canvas first, because its coordinate and clipping helpers read the width and height,
// then paints back to front: ground, lanes, footprints, path, and the end mark of a failed run.
// Later paint simply replaces earlier paint, so the order of the calls decides what stays visible.
constexpr float kPixelsPerUnitX = 4.f, kPixelsPerUnitZ = 2.f;
constexpr float kHalfWidth = 46.f;  // world units either side of the middle lane
constexpr float kApron = 30.f;      // shown before the start and after the end

struct Canvas {
    int width, height;
    float length;
    std::vector<unsigned char> rgb;

    // Shifts x so that the left edge, -46, lands on column 0; the middle lane at x = 0 gives 46 *
    // 4 = 184.
    int Px(float x) const { return static_cast<int>(std::lround((x + kHalfWidth) * kPixelsPerUnitX)); }
    // Image rows count downwards while z grows upwards, so the row is flipped. With a length of
    // 200 the height is 521: z = -30 gives row 520 at the bottom and z = 230 gives row 0.
    int Py(float z) const { return height - 1 - static_cast<int>(std::lround((z + kApron) * kPixelsPerUnitZ)); }
    // Pixels outside the picture are dropped here, so the shapes built on Put may overlap the
    // edges without clipping themselves.
    void Put(int x, int y, std::uint32_t hex) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // Rows are packed without padding, three bytes to a pixel in red, green, blue order; the
        // stride given to the PNG writer relies on this.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3u;
        rgb[i] = static_cast<unsigned char>(hex >> 16);
        rgb[i + 1] = static_cast<unsigned char>(hex >> 8);
        rgb[i + 2] = static_cast<unsigned char>(hex);
    }
    // Corners may come in either order. Both end pixels are included, so a box of zero size inside
    // the picture still marks one pixel.
    void Fill(float x0, float z0, float x1, float z1, std::uint32_t hex, bool hatched = false) {
        const int ax = Px(std::min(x0, x1)), bx = Px(std::max(x0, x1));
        // The larger z is the smaller row, so the top edge comes from the maximum and the loop can
        // count downwards through the picture.
        const int ay = Py(std::max(z0, z1)), by = Py(std::min(z0, z1));
        for (int y = ay; y <= by; ++y) {
            for (int x = ax; x <= bx; ++x) {
                // x + y is constant along a diagonal, so dividing by 4 gives slanting bands four
                // pixels wide, white and coloured by turns: sums 0 to 3 are white, 4 to 7
                // coloured.
                const bool stripe = hatched && ((x + y) / 4) % 2 == 0;
                Put(x, y, stripe ? 0xffffff : hex);
            }
        }
    }
    // The centre is in world units but the radius is in pixels, so a dot stays round although x
    // and z have different scales.
    void Dot(float x, float z, int r, std::uint32_t hex) {
        const int cx = Px(x), cy = Py(z);
        for (int y = -r; y <= r; ++y) {
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + y * y <= r * r) Put(cx + dx, cy + y, hex);
            }
        }
    }
    void Line(float x0, float z0, float x1, float z1, std::uint32_t hex, int thickness) {
        // One step per pixel along the longer axis leaves no gaps. The extra 1 keeps the division
        // below from being by zero when both ends fall on the same pixel.
        const float steps = std::max(std::abs(static_cast<float>(Px(x1) - Px(x0))),
                                     std::abs(static_cast<float>(Py(z1) - Py(z0)))) + 1.f;
        for (float i = 0.f; i <= steps; i += 1.f) {
            const float t = i / steps;
            Dot(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, thickness, hex);
        }
    }
};

std::uint32_t ColourOf(Footprint::Kind kind) {
    switch (kind) {
        case Footprint::Kind::LowBarrier: return 0xe8383d;
        case Footprint::Kind::HighBarrier: return 0xb0202a;
        case Footprint::Kind::Bush: return 0x35b34a;
        case Footprint::Kind::Ramp: return 0xffd23a;
        case Footprint::Kind::Train: return 0x1f5fe6;
        case Footprint::Kind::MovingTrain: return 0xff8a1f;
        case Footprint::Kind::Coin: return 0xffd21f;
        case Footprint::Kind::Pickup: return 0x8b4dff;
        case Footprint::Kind::Trigger: return 0x7fd6e8;
        // Other ends up grey here; Floor would too, but DrawTopView deals with floors before
        // asking for a colour.
        default: return 0x707a86;
    }
}
}  // namespace

bool DrawTopView(const Result& result, float length, const std::string& pngPath) {
    Canvas c;
    c.length = length;
    // The extra 1 makes room for both edge pixels: 2 * 46 * 4 + 1 = 369 columns, numbered 0 to
    // 368.
    c.width = static_cast<int>(2.f * kHalfWidth * kPixelsPerUnitX) + 1;
    c.height = static_cast<int>((length + 2.f * kApron) * kPixelsPerUnitZ) + 1;
    c.rgb.assign(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 3u, 0);
    c.Fill(-kHalfWidth, -kApron, kHalfWidth, length + kApron, 0x3b4a2f);
    c.Fill(-38.f, -kApron, 38.f, length + kApron, 0xb59f83);
    for (int lane = -1; lane <= 1; ++lane) {
        const float x = static_cast<float>(lane) * 20.f;
        c.Fill(x - 6.5f, -kApron, x + 6.5f, length + kApron, 0x7d6f62);
    }
    // The segment's ends and its free margins.
    for (float z : {0.f, length}) c.Fill(-38.f, z - 0.5f, 38.f, z + 0.5f, 0x202020);
    // Paint rank, lowest first: floors and triggers go underneath, obstacles over them, and coins
    // and pickups on top so that a train or ramp cannot hide them.
    auto order = [](const Footprint& f) {
        switch (f.kind) {
            case Footprint::Kind::Floor: return 0;
            case Footprint::Kind::Trigger: return 1;
            case Footprint::Kind::Coin:
            case Footprint::Kind::Pickup: return 3;
            default: return 2;
        }
    };
    std::vector<const Footprint*> sorted;
    for (const Footprint& f : result.footprints) sorted.push_back(&f);
    // The stable sort keeps things of equal rank in the order of the result's list, so overlaps
    // come out the same way each time. Only pointers move; the result stays as it was.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Footprint* a, const Footprint* b) { return order(*a) < order(*b); });
    for (const Footprint* f : sorted) {
        if (f->kind == Footprint::Kind::Floor) {
            // Raised decks show; the floor itself is the background.
            if (f->max.y > 1.f) c.Fill(f->min.x, f->min.z, f->max.x, f->max.z, 0x9aa0a8);
            // Floors at or below a height of 1 are skipped as well, otherwise they would paint
            // over the lanes.
            continue;
        }
        if (f->kind == Footprint::Kind::Coin) {
            c.Dot((f->min.x + f->max.x) * 0.5f, (f->min.z + f->max.z) * 0.5f, 3, ColourOf(f->kind));
        } else if (f->kind == Footprint::Kind::Pickup) {
            c.Dot((f->min.x + f->max.x) * 0.5f, (f->min.z + f->max.z) * 0.5f, 6, ColourOf(f->kind));
        } else {
            c.Fill(f->min.x, f->min.z, f->max.x, f->max.z, ColourOf(f->kind), f->kind == Footprint::Kind::HighBarrier);
        }
    }
    // The path: white on the ground, cyan in the air, magenta while rolling.
    for (std::size_t i = 1; i < result.path.size(); ++i) {
        const PathPoint& a = result.path[i - 1];
        const PathPoint& b = result.path[i];
        // The later point sets the stroke's colour, and rolling wins over height, so a roll above
        // y = 1 is still magenta.
        const std::uint32_t colour = b.rolling ? 0xff3dff : (b.position.y > 1.f ? 0x4fd6ff : 0xffffff);
        c.Line(a.position.x, a.position.z, b.position.x, b.position.z, colour, 1);
    }
    // A black dot marks the last point of a failed attempt, drawn last so that the path does not
    // cover it.
    if (!result.passed && !result.path.empty()) {
        const PathPoint& end = result.path.back();
        c.Dot(end.position.x, end.position.z, 5, 0x000000);
    }
    return stbi_write_png(pngPath.c_str(), c.width, c.height, 3, c.rgb.data(), c.width * 3) != 0;
}

}  // namespace Tarnwick::SegCheck
