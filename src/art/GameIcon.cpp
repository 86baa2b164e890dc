#include "art/GameIcon.h"

#include <algorithm>
#include <cmath>

#include "art/Art.h"

namespace Tarnwick::Art {
namespace {
struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

Rgba Colour(std::uint32_t rgb, float alpha = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `below` by its alpha.
Rgba Over(Rgba below, Rgba top) { return Mix(below, Rgba{top.r, top.g, top.b, below.a}, top.a); }

constexpr float kMargin = 0.04f;   // of the size, left clear around the tile
constexpr float kCorner = 0.2f;    // corner radius of the tile
constexpr float kHorizon = 0.5f;   // where the lanes vanish, from the top
constexpr float kNearHalf = 0.46f; // half the track's width at the bottom edge
constexpr float kFarHalf = 0.05f;  // and at the horizon
constexpr float kCoinX = 0.5f, kCoinY = 0.36f, kCoinR = 0.21f;

bool InTile(float x, float y) {
    const float lo = kMargin + kCorner, hi = 1.f - kMargin - kCorner;
    const float dx = std::max({lo - x, 0.f, x - hi});
    const float dy = std::max({lo - y, 0.f, y - hi});
    if (x < kMargin || x > 1.f - kMargin || y < kMargin || y > 1.f - kMargin) return false;
    return dx * dx + dy * dy <= kCorner * kCorner;
}

// The colour of one point of the picture (x right, y down, both 0..1).
Rgba Sample(float x, float y) {
    if (!InTile(x, y)) return {};
    Rgba c;
    if (y < kHorizon) {
        c = Mix(Colour(0x4aa6e8), Colour(0xcfeaf8), y / kHorizon);
    } else {
        c = Colour(Palette::Grass);
        // Perspective: the track narrows linearly from the bottom edge to the horizon.
        const float depth = (y - kHorizon) / (1.f - kHorizon);  // 0 far, 1 near
        const float half = kFarHalf + (kNearHalf - kFarHalf) * depth;
        const float u = (x - 0.5f) / half;  // -1..1 across the track
        if (std::fabs(u) <= 1.f) {
            c = Colour(Palette::Gravel);
            // Three lane beds with a rail either side of each.
            const float lane = (u + 1.f) * 1.5f;  // 0..3
            const float inLane = lane - std::floor(lane);
            if (inLane > 0.12f && inLane < 0.88f) c = Colour(Palette::LaneBed);
            // Sleepers, spaced evenly in depth as the eye sees them.
            const float z = 1.f / (0.15f + depth);
            if (std::fmod(z * 3.f, 1.f) < 0.35f && inLane > 0.1f && inLane < 0.9f) c = Colour(Palette::Sleeper);
            const float railWidth = 0.012f + 0.03f * depth;
            for (float rail : {0.2f, 0.8f}) {
                if (std::fabs(inLane - rail) * half * 2.f / 3.f < railWidth * 0.5f) c = Colour(Palette::Rail);
            }
        }
    }
    // The coin, with a dark edge so it reads on the sky and on the track.
    const float d = std::hypot(x - kCoinX, y - kCoinY);
    if (d <= kCoinR + 0.018f) c = Over(c, Colour(Palette::Shadow, 0.85f));
    if (d <= kCoinR) c = Colour(Palette::CoinRim);
    if (d <= kCoinR * 0.78f) c = Colour(Palette::Coin);
    if (std::fabs(d - kCoinR * 0.6f) < 0.012f) c = Colour(Palette::CoinRim);
    // A glint toward the light, top left.
    const float g = std::hypot(x - (kCoinX - 0.09f), y - (kCoinY - 0.09f));
    if (g < 0.05f) c = Over(c, Colour(0xffffff, 0.75f * (1.f - g / 0.05f)));
    return c;
}
}  // namespace

std::vector<std::uint8_t> GameIcon(int size) {
    size = std::max(size, 8);
    // 4x4 samples a pixel: smooth edges at every size without a filter.
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba s = Sample((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size),
                                          (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size));
                    // Colours weighted by coverage, so the tile's edge does not darken.
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
            const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
            out[0] = a > 0.f ? byte(r / a) : 0;
            out[1] = a > 0.f ? byte(g / a) : 0;
            out[2] = a > 0.f ? byte(b / a) : 0;
            out[3] = byte(a / (kSamples * kSamples));
        }
    }
    return pixels;
}

}  // namespace Tarnwick::Art
