/*
 * Packs small distance-field pictures into one shared texture and draws the built-in icons and
 * frames from a few geometric helpers. The first Get() builds the atlas, whose constructor places
 * the white patch, and then registers the built-in sprites. Each Add() moves the shared shelf
 * cursor, fixes the region's UVs and queues its rasteriser. Pixels() later grows the texel buffer
 * to cover the shelves in use, runs the queue and raises the version. Each icon is a function from
 * a point to a signed distance, which AddShape() samples per texel and Sdf::ToTexel() turns into a
 * byte.
 */
#include "platform/ui/UIAtlas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"

namespace engine {

namespace Sdf {
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// `half` includes the rounding: the box is shrunk by the radius, measured, then grown back. With
// half 30 and radius 24, the centre gives q = -6 and a result of -6 - 24 = -30, the true distance
// to the side.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// Projects p onto the segment and clamps to its ends, which makes the ends round. The 1e-6 floor
// keeps a zero-length segment from dividing by zero; it then acts as a circle of radius halfWidth.
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.f, 1.f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Takes the nearest of the three edges for the size and the side tests for the sign. The corners
// must be distinct, because each edge's squared length is a divisor.
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.f, 1.f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.f, 1.f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.f, 1.f);
    // The winding sign lets corners be given clockwise or counterclockwise: the side tests below
    // come out positive inside either way.
    const float s = e0.x * e2.y - e0.y * e2.x > 0.f ? 1.f : -1.f;
    const Vec2 d0(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x));
    const Vec2 d1(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x));
    const Vec2 d2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x));
    // A componentwise minimum: x keeps the smallest squared distance, while y stays positive only
    // if p is on the inner side of all three edges.
    const Vec2 d = glm::min(glm::min(d0, d1), d2);
    return -std::sqrt(d.x) * (d.y > 0.f ? 1.f : (d.y < 0.f ? -1.f : 0.f));
}

std::uint8_t ToTexel(float distance, float spread) {
    // With spread 8, a distance of -8 gives 255, 0 gives 128, 4 gives 64 and 8 gives 1. The clamp
    // comes before the cast because converting an out-of-range float to a byte is undefined.
    const float v = 128.f - distance * (127.f / spread);
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f));
}
}  // namespace Sdf

UIAtlas& UIAtlas::Get() {
    static UIAtlas atlas;
    static bool registered = false;
    if (!registered) {
        // Set before registering, so a Get() reached during registration would return the atlas
        // instead of registering again.
        registered = true;
        RegisterBuiltInSprites(atlas);
    }
    return atlas;
}

UIAtlas::UIAtlas() {
    m_White = Add(4, 4, [](std::uint8_t* out, int w, int h) { std::fill(out, out + w * h, std::uint8_t{255}); });
    // Sample the middle of the patch: bilinear filtering never reaches its neighbours.
    const Vec2 mid = (m_White.uvMin + m_White.uvMax) * 0.5f;
    // Both corners become one point, 2 / 2048 on each axis for this first 4 x 4 patch, so a fill
    // of any size reads the same full value.
    m_White.uvMin = m_White.uvMax = mid;
}

// Shelf packing: regions go left to right, and a new shelf starts above the tallest region of the
// last one. After the 4-texel white patch, 96-texel icons start at x = 6, 104, 202 and so on;
// twenty fit, and the next opens a shelf at y = 98. A size that cannot fit returns a region with
// `valid` false and queues nothing.
AtlasRegion UIAtlas::Add(int width, int height, Rasteriser rasterise) {
    AtlasRegion r;
    // The gap texels stay 0, which keeps bilinear filtering at a region's edge from picking up its
    // neighbour.
    constexpr int kGap = 2;
    if (width <= 0 || height <= 0 || width > m_Width || height > m_Height) return r;
    if (m_ShelfX + width > m_Width) {
        m_ShelfX = 0;
        m_ShelfY += m_ShelfHeight + kGap;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + height > m_Height) {
        // m_Full only limits the warning to one. Later calls still try, so a lower region may fit
        // where a taller one did not.
        if (!m_Full) Log::Warning("Interface atlas is full; further glyphs and icons are not drawn");
        m_Full = true;
        return r;
    }
    const int x = m_ShelfX, y = m_ShelfY;
    m_ShelfX += width + kGap;
    m_ShelfHeight = std::max(m_ShelfHeight, height);
    r.width = width;
    r.height = height;
    // UVs divide by the full layout height, not by the rows held, so they stay right when the
    // buffer grows.
    r.uvMin = Vec2(static_cast<float>(x) / static_cast<float>(m_Width), static_cast<float>(y) / static_cast<float>(m_Height));
    r.uvMax = Vec2(static_cast<float>(x + width) / static_cast<float>(m_Width),
                   static_cast<float>(y + height) / static_cast<float>(m_Height));
    r.valid = true;
    // The rasteriser is kept until Pixels() runs it, so whatever it captures must live that long.
    m_Pending.push_back({x, y, width, height, std::move(rasterise)});
    return r;
}

void UIAtlas::AddSprite(std::string name, const AtlasRegion& region) { m_Sprites[std::move(name)] = region; }

// Returns null for an unknown name. The pointer survives later additions, as an unordered_map does
// not move its elements; adding the same name again overwrites the region it points to.
const AtlasRegion* UIAtlas::FindSprite(std::string_view name) const {
    auto it = m_Sprites.find(std::string(name));
    return it == m_Sprites.end() ? nullptr : &it->second;
}

const std::vector<std::uint8_t>& UIAtlas::Pixels() {
    // The texels exist only once a renderer asks: headless runs never hold them.
    // Rows are added at the top, so the texels already written stay in place.
    constexpr int kFirstRows = 256;
    // The top of the current shelf, which bounds every region placed so far. The built-in sprites
    // reach 98 + 96 = 194 rows, so the first 256 hold them; 300 rows would double the buffer to
    // 512.
    const int placed = m_ShelfY + m_ShelfHeight;
    int rows = std::max(m_HeldRows, kFirstRows);
    while (rows < placed && rows < m_Height) rows *= 2;
    rows = std::min(rows, m_Height);
    if (rows != m_HeldRows) {
        // The row width never changes, so resizing just appends zeroed rows. It may move the
        // storage, so a data pointer from an earlier call must not be kept.
        m_Pixels.resize(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(rows), 0);
        m_HeldRows = rows;
        ++m_Version;
    }
    if (m_Pending.empty()) return m_Pixels;
    std::vector<std::uint8_t> scratch;
    // A rasteriser must not call Add() on this atlas: growing m_Pending here would invalidate the
    // loop.
    for (Pending& p : m_Pending) {
        // Cleared for each region, so texels a rasteriser leaves unwritten are 0, far outside,
        // rather than remains of the previous picture.
        scratch.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 0);
        if (p.rasterise) p.rasterise(scratch.data(), p.width, p.height);
        // The scratch picture is tightly packed while the atlas has rows of m_Width, so it is
        // copied row by row.
        for (int row = 0; row < p.height; ++row) {
            std::copy_n(scratch.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(p.width), p.width,
                        m_Pixels.data() + static_cast<std::size_t>(p.y + row) * static_cast<std::size_t>(m_Width) +
                            static_cast<std::size_t>(p.x));
        }
    }
    m_Pending.clear();
    ++m_Version;
    return m_Pixels;
}

// --- Built-in pictures -------------------------------------------------------
namespace {
using Shape = float (*)(Vec2);
constexpr int kIcon = 96;       // texels per side
constexpr float kSpread = 8.f;  // texels of distance kept around an edge
constexpr float kPi = std::numbers::pi_v<float>;
const Vec2 kC{48.f, 48.f};

// Counterclockwise for positive degrees, with y up: {1, 0} about the origin turned by 90 gives {0,
// 1}.
Vec2 Rotate(Vec2 p, Vec2 c, float degrees) {
    const float a = degrees * kPi / 180.f;
    const Vec2 d = p - c;
    return c + Vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
}
float HalfPlaneAbove(Vec2 p, float y) { return y - p.y; }  // negative above y
float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::abs(Sdf::Circle(p, c, r)) - halfWidth; }

float Coin(Vec2 p) { return Sdf::Subtract(Sdf::Circle(p, kC, 40.f), Ring(p, kC, 29.f, 2.5f)); }
float Key(Vec2 p) {
    float d = Ring(p, {30.f, 48.f}, 13.f, 5.f);
    // The shaft starts at x = 60 - 22 = 38, the inner rim of the ring (30 + 13 - 5), so it joins
    // the ring without filling the hole.
    d = Sdf::Union(d, Sdf::Box(p, {60.f, 48.f}, {22.f, 5.f}, 1.f));
    d = Sdf::Union(d, Sdf::Box(p, {70.f, 38.f}, {3.5f, 7.f}, 1.f));
    return Sdf::Union(d, Sdf::Box(p, {80.f, 40.f}, {3.5f, 5.f}, 1.f));
}
float Pause(Vec2 p) {
    return Sdf::Union(Sdf::Box(p, {34.f, 48.f}, {9.f, 30.f}, 3.f), Sdf::Box(p, {62.f, 48.f}, {9.f, 30.f}, 3.f));
}
// Subtracting 2 moves the edge outward by 2 texels, which also rounds the corners.
float Play(Vec2 p) { return Sdf::Triangle(p, {28.f, 16.f}, {82.f, 48.f}, {28.f, 80.f}) - 2.f; }
float Music(Vec2 p) {
    float d = Sdf::Circle(p, {32.f, 26.f}, 11.f);
    d = Sdf::Union(d, Sdf::Circle(p, {68.f, 34.f}, 11.f));
    d = Sdf::Union(d, Sdf::Box(p, {40.5f, 52.f}, {3.f, 26.f}));
    d = Sdf::Union(d, Sdf::Box(p, {76.5f, 60.f}, {3.f, 26.f}));
    return Sdf::Union(d, Sdf::Segment(p, {40.5f, 76.f}, {76.5f, 84.f}, 6.f));
}
float Speaker(Vec2 p) {
    float d = Sdf::Box(p, {24.f, 48.f}, {9.f, 12.f}, 2.f);
    return Sdf::Union(d, Sdf::Union(Sdf::Triangle(p, {30.f, 36.f}, {52.f, 16.f}, {52.f, 80.f}),
                                    Sdf::Triangle(p, {30.f, 36.f}, {52.f, 80.f}, {30.f, 60.f})));
}
float Waves(Vec2 p) {
    // The cone opens from {52, 48}, where the speaker's own cone ends; at x = 72 it keeps y within
    // 18 of the middle.
    const float wedge = std::abs(p.y - 48.f) - (p.x - 52.f) * 0.9f;  // negative inside a cone to the right
    float d = Sdf::Union(Ring(p, {50.f, 48.f}, 18.f, 3.5f), Ring(p, {50.f, 48.f}, 31.f, 3.5f));
    return Sdf::Intersect(d, wedge);
}
float Sound(Vec2 p) { return Sdf::Union(Speaker(p), Waves(p)); }
float Cross(Vec2 p, Vec2 c, float r, float halfWidth) {
    return Sdf::Union(Sdf::Segment(p, c + Vec2(-r, -r), c + Vec2(r, r), halfWidth),
                      Sdf::Segment(p, c + Vec2(-r, r), c + Vec2(r, -r), halfWidth));
}
float SoundOff(Vec2 p) { return Sdf::Union(Speaker(p), Cross(p, {72.f, 48.f}, 12.f, 4.f)); }
float Slash(Vec2 p) { return Sdf::Segment(p, {14.f, 14.f}, {82.f, 82.f}, 4.f); }
float MusicOff(Vec2 p) {
    // The cut is 9 wide to each side and the slash 4, leaving 5 clear texels along both sides. The
    // cut must come before the slash is added, or it would remove the slash too.
    const float cut = Sdf::Segment(p, {14.f, 14.f}, {82.f, 82.f}, 9.f);
    return Sdf::Union(Sdf::Subtract(Music(p), cut), Slash(p));
}
float Gear(Vec2 p) {
    float d = Sdf::Circle(p, kC, 28.f);
    // Turning the sample point by -45 * k degrees turns the tooth by +45 * k. Teeth start at y =
    // 72, inside the disc's edge at 76, so they join it.
    for (int k = 0; k < 8; ++k) d = Sdf::Union(d, Sdf::Box(Rotate(p, kC, -45.f * static_cast<float>(k)), {48.f, 80.f}, {7.f, 8.f}, 2.f));
    return Sdf::Subtract(d, Sdf::Circle(p, kC, 11.f));
}
float Close(Vec2 p) { return Cross(p, kC, 24.f, 7.f); }
float ArrowLeft(Vec2 p) {
    float d = Sdf::Segment(p, {24.f, 48.f}, {76.f, 48.f}, 6.f);
    d = Sdf::Union(d, Sdf::Segment(p, {24.f, 48.f}, {46.f, 70.f}, 6.f));
    return Sdf::Union(d, Sdf::Segment(p, {24.f, 48.f}, {46.f, 26.f}, 6.f));
}
float ArrowRight(Vec2 p) { return ArrowLeft(Vec2(96.f - p.x, p.y)); }
// The rotated arrows remap the sample point: the tip of this one, {48, 72}, becomes {96 - 72, 48}
// = {24, 48}, the tip of ArrowLeft.
float ArrowUp(Vec2 p) { return ArrowLeft(Vec2(96.f - p.y, p.x)); }
float ArrowDown(Vec2 p) { return ArrowLeft(Vec2(p.y, p.x)); }
float Jetpack(Vec2 p) {
    float d = Sdf::Union(Sdf::Box(p, {32.f, 52.f}, {12.f, 28.f}, 11.f), Sdf::Box(p, {64.f, 52.f}, {12.f, 28.f}, 11.f));
    d = Sdf::Union(d, Sdf::Box(p, {48.f, 56.f}, {8.f, 14.f}));
    d = Sdf::Union(d, Sdf::Triangle(p, {24.f, 22.f}, {40.f, 22.f}, {32.f, 8.f}));
    return Sdf::Union(d, Sdf::Triangle(p, {56.f, 22.f}, {72.f, 22.f}, {64.f, 8.f}));
}
float Sneaker(Vec2 p) {
    float d = Sdf::Box(p, {48.f, 24.f}, {36.f, 6.f}, 5.f);
    d = Sdf::Union(d, Sdf::Box(p, {34.f, 46.f}, {20.f, 22.f}, 10.f));
    // The toe is clipped at y = 24, inside the sole, because the whole circle would hang down to y
    // = 8, below the sole's bottom at 18.
    return Sdf::Union(d, Sdf::Intersect(Sdf::Circle(p, {62.f, 28.f}, 20.f), HalfPlaneAbove(p, 24.f)));
}
// A horseshoe open at the top, its two pole tips set off by a notch, as
// the pickup's red body with white tips reads in one colour.
float Magnet(Vec2 p) {
    const float belowBend = p.y - 50.f;  // negative below the bend's centre
    // The half ring's left limb spans x = 15 to 35, the same as the straight arm added next, so
    // the two meet without a step.
    float d = Sdf::Intersect(Ring(p, {48.f, 50.f}, 23.f, 10.f), belowBend);
    d = Sdf::Union(d, Sdf::Box(p, {25.f, 66.f}, {10.f, 16.f}));
    d = Sdf::Union(d, Sdf::Box(p, {71.f, 66.f}, {10.f, 16.f}));
    return Sdf::Subtract(d, Sdf::Box(p, {48.f, 70.f}, {40.f, 1.8f}));
}
float Polyline(Vec2 p, const Vec2* points, int count, float halfWidth) {
    // Starts far outside, so fewer than two points draw nothing.
    float d = 1e9f;
    for (int i = 0; i + 1 < count; ++i) d = Sdf::Union(d, Sdf::Segment(p, points[i], points[i + 1], halfWidth));
    return d;
}
// The double-coins pickup is a coin marked "2x": a coin with the mark cut out.
float Multiplier(Vec2 p) {
    const Vec2 two[] = {{24.f, 60.f}, {29.f, 68.f}, {37.f, 71.f}, {45.f, 68.f}, {48.f, 61.f},
                        {45.f, 54.f}, {25.f, 32.f}, {49.f, 32.f}};
    // The 8 must match the number of points in `two`.
    const float mark = Sdf::Union(Polyline(p, two, 8, 4.5f), Cross(p, {66.f, 40.f}, 8.f, 4.f));
    return Sdf::Subtract(Sdf::Circle(p, kC, 42.f), mark);
}
// A ray of light: a point at the bottom widening to the top, for bursts
// drawn from many of them turned about their points.
float Ray(Vec2 p) { return Sdf::Triangle(p, {48.f, 2.f}, {90.f, 94.f}, {6.f, 94.f}); }
// The upgrade shop: a shopping bag with a handle.
float Shop(Vec2 p) {
    float d = Sdf::Box(p, kC + Vec2(0.f, -10.f), {30.f, 26.f}, 5.f);
    d = Sdf::Union(d, Sdf::Intersect(Ring(p, {48.f, 62.f}, 15.f, 4.5f), HalfPlaneAbove(p, 60.f)));
    return Sdf::Subtract(d, Sdf::Union(Sdf::Circle(p, {36.f, 50.f}, 3.5f), Sdf::Circle(p, {60.f, 50.f}, 3.5f)));
}
// The skins: a hooded top with its sleeves out.
float Skins(Vec2 p) {
    float d = Sdf::Box(p, {48.f, 38.f}, {17.f, 26.f}, 2.f);
    d = Sdf::Union(d, Sdf::Box(p, {48.f, 60.f}, {25.f, 7.f}, 4.f));
    d = Sdf::Union(d, Sdf::Segment(p, {29.f, 61.f}, {15.f, 40.f}, 7.f));
    d = Sdf::Union(d, Sdf::Segment(p, {67.f, 61.f}, {81.f, 40.f}, 7.f));
    return Sdf::Subtract(d, Sdf::Circle(p, {48.f, 70.f}, 9.f));
}
float Mystery(Vec2 p) {
    // Intersecting with the negated box removes the ring's lower left quarter, leaving the hook of
    // a question mark.
    float q = Sdf::Intersect(Ring(p, {48.f, 58.f}, 12.f, 4.5f), -(Sdf::Box(p, {36.f, 50.f}, {12.f, 8.f})));
    q = Sdf::Union(q, Sdf::Box(p, {48.f, 40.f}, {4.5f, 6.f}));
    q = Sdf::Union(q, Sdf::Circle(p, {48.f, 24.f}, 5.f));
    return Sdf::Subtract(Sdf::Box(p, kC, {38.f, 38.f}, 8.f), q);
}
float Hoverboard(Vec2 p) {
    float d = Sdf::Box(p, {48.f, 50.f}, {38.f, 8.f}, 8.f);
    d = Sdf::Union(d, Sdf::Circle(p, {28.f, 32.f}, 7.f));
    return Sdf::Union(d, Sdf::Circle(p, {68.f, 32.f}, 7.f));
}
float Lock(Vec2 p) {
    float d = Sdf::Box(p, {48.f, 36.f}, {26.f, 20.f}, 5.f);
    d = Sdf::Union(d, Sdf::Intersect(Ring(p, {48.f, 58.f}, 17.f, 5.f), HalfPlaneAbove(p, 54.f)));
    // Short legs carry the shackle into the body: they span x = 26 to 36, the ring's own width
    // there, and start at y = 52, below the body's top at 56.
    d = Sdf::Union(d, Sdf::Box(p, {31.f, 56.f}, {5.f, 4.f}));
    d = Sdf::Union(d, Sdf::Box(p, {65.f, 56.f}, {5.f, 4.f}));
    return Sdf::Subtract(d, Sdf::Union(Sdf::Circle(p, {48.f, 40.f}, 5.f), Sdf::Box(p, {48.f, 31.f}, {2.5f, 7.f})));
}
float Video(Vec2 p) {
    return Sdf::Union(Sdf::Box(p, {38.f, 48.f}, {24.f, 20.f}, 7.f), Sdf::Triangle(p, {60.f, 48.f}, {84.f, 70.f}, {84.f, 26.f}));
}
float Home(Vec2 p) {
    float d = Sdf::Triangle(p, {12.f, 50.f}, {48.f, 84.f}, {84.f, 50.f});
    d = Sdf::Union(d, Sdf::Box(p, {48.f, 34.f}, {24.f, 20.f}));
    // The door box reaches down to y = 13 while the walls end at 14, so the doorway is open at the
    // bottom.
    return Sdf::Subtract(d, Sdf::Box(p, {48.f, 24.f}, {7.f, 11.f}));
}
float Check(Vec2 p) {
    return Sdf::Union(Sdf::Segment(p, {22.f, 50.f}, {40.f, 30.f}, 7.f), Sdf::Segment(p, {40.f, 30.f}, {76.f, 70.f}, 7.f));
}
float Disc(Vec2 p) { return Sdf::Circle(p, kC, 44.f); }
float RingShape(Vec2 p) { return Ring(p, kC, 38.f, 6.f); }

// Nine-slice pictures: 64 texels, corners of radius 24.
float Panel(Vec2 p) { return Sdf::Box(p, {32.f, 32.f}, {30.f, 30.f}, 24.f); }
// A band 3 texels to each side of the box's edge; its outer edge is 27 + 3 = 30 from the centre,
// matching Panel.
float Frame(Vec2 p) { return std::abs(Sdf::Box(p, {32.f, 32.f}, {27.f, 27.f}, 22.f)) - 3.f; }

AtlasRegion AddShape(UIAtlas& atlas, int size, Shape shape, float spread) {
    // Captured by value, since the lambda runs after AddShape() has returned.
    return atlas.Add(size, size, [shape, spread](std::uint8_t* out, int w, int h) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Samples texel centres, so a picture symmetric about 48 stays so: columns 47 and
                // 48 sample 47.5 and 48.5.
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                out[y * w + x] = Sdf::ToTexel(shape(p), spread);
            }
        }
    });
}
}  // namespace

void RegisterBuiltInSprites(UIAtlas& atlas) {
    struct Entry {
        const char* name;
        Shape shape;
    };
    const Entry icons[] = {
        {"coin", Coin},         {"key", Key},           {"pause", Pause},           {"play", Play},
        {"music", Music},       {"sound", Sound},       {"sound_off", SoundOff},   {"music_off", MusicOff},
        {"gear", Gear},         {"close", Close},       {"arrow_left", ArrowLeft}, {"arrow_right", ArrowRight},
        {"arrow_up", ArrowUp},  {"arrow_down", ArrowDown}, {"jetpack", Jetpack},   {"sneaker", Sneaker},
        {"magnet", Magnet},     {"multiplier", Multiplier}, {"mystery", Mystery},  {"hoverboard", Hoverboard},
        {"lock", Lock},         {"video", Video},       {"home", Home},            {"check", Check},
        {"circle", Disc},       {"ring", RingShape},       {"shop", Shop},            {"skins", Skins},
        {"ray", Ray},
    };
    for (const Entry& e : icons) {
        AtlasRegion r = AddShape(atlas, kIcon, e.shape, kSpread);
        // Add() leaves the spread at its default, so it is set here, before AddSprite() copies the
        // region, and must equal the spread the texels were made with.
        r.spread = kSpread;
        atlas.AddSprite(e.name, r);
    }
    AtlasRegion panel = AddShape(atlas, 64, Panel, kSpread);
    panel.spread = kSpread;
    // The rounded corner ends 2 + 24 = 26 texels in, so a border of 28 keeps it unstretched and
    // leaves 64 - 56 = 8 texels in the middle to stretch.
    panel.border = Vec4(28.f);
    atlas.AddSprite("panel", panel);
    // The smaller spread gives the thin line more of the value range: its middle, 3 texels inside,
    // reaches 223 rather than the 175 a spread of 8 would give.
    AtlasRegion frame = AddShape(atlas, 64, Frame, 4.f);
    frame.spread = 4.f;
    frame.border = Vec4(28.f);
    atlas.AddSprite("frame", frame);
    // The same shape as "panel", but values climb from 128 at the edge to 255 only 24 texels
    // inside, a ramp three times as gradual.
    AtlasRegion soft = AddShape(atlas, 64, Panel, 24.f);
    soft.spread = 24.f;
    soft.border = Vec4(28.f);
    atlas.AddSprite("soft", soft);
}

}  // namespace engine
