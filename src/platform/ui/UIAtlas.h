#pragma once
// The interface's one texture: a single channel of distance values. A texel
// of 128 lies on a shape's edge, higher inside, lower outside, so glyphs and
// icons stay sharp at any size and outlines are a lower threshold of the same
// picture. Regions are placed when they are registered (their UVs are known
// at once) and rasterised only when the pixels are first asked for, so
// headless runs never pay for the pictures.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct AtlasRegion {
    Vec2 uvMin{0.f}, uvMax{0.f};  // uvMin at the region's bottom left
    int width = 0, height = 0;    // texels
    Vec4 border{0.f};             // nine-slice border in texels: left, bottom, right, top
    float spread = 1.f;           // texels from the edge to where values reach 0 or 255
    bool valid = false;
};

class UIAtlas {
public:
    // Fills `out` (width * height texels, row 0 at the bottom) with distance values.
    using Rasteriser = std::function<void(std::uint8_t* out, int width, int height)>;

    static UIAtlas& Get();

    // Places a region of width x height texels; the rasteriser runs later.
    AtlasRegion Add(int width, int height, Rasteriser rasterise);
    // Named pictures: icons, panels, frames.
    void AddSprite(std::string name, const AtlasRegion& region);
    const AtlasRegion* FindSprite(std::string_view name) const;
    // A patch of full texels that plain fills sample.
    const AtlasRegion& White() const { return m_White; }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Rasterises what is pending, then returns the texels (row 0 at the bottom):
    // Width() x HeldHeight() of them.
    const std::vector<std::uint8_t>& Pixels();
    // Rows of texels held: the rows regions were placed in, rounded up to a
    // power of two. A session fills a few hundred of the 2048 rows regions are
    // laid out in (their UVs count in Height()), so the texels and the texture
    // made from them hold only those; a texture of HeldHeight() rows is
    // sampled at v * Height() / HeldHeight().
    int HeldHeight() const { return m_HeldRows; }
    // Grows when new texels were written; the renderer re-uploads then.
    std::uint32_t Version() const { return m_Version; }
    bool HasPending() const { return !m_Pending.empty(); }

private:
    UIAtlas();
    struct Pending {
        int x, y, width, height;
        Rasteriser rasterise;
    };
    int m_Width = 2048, m_Height = 2048;
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    int m_HeldRows = 0;
    std::vector<std::uint8_t> m_Pixels;
    std::vector<Pending> m_Pending;
    std::unordered_map<std::string, AtlasRegion> m_Sprites;
    AtlasRegion m_White;
    std::uint32_t m_Version = 0;
    bool m_Full = false;
};

// Signed distance helpers for the built-in pictures: negative inside, in texels.
namespace Sdf {
float Circle(Vec2 p, Vec2 c, float r);
float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0.f);
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
// Distance (negative inside) to texel value; `spread` texels reach 0 / 255.
std::uint8_t ToTexel(float distance, float spread);
}  // namespace Sdf

// The built-in icons and frames, registered on first use of the atlas:
// "coin", "key", "pause", "play", "music", "sound", "sound_off", "music_off",
// "gear", "close", "arrow_left", "arrow_right", "arrow_up", "arrow_down",
// "jetpack", "sneaker", "magnet", "multiplier", "mystery", "hoverboard",
// "lock", "video", "home", "check", "circle", "ring", "panel" (rounded,
// nine-slice), "frame" (rounded outline, nine-slice), "soft" (blurred panel
// for shadows).
void RegisterBuiltInSprites(UIAtlas& atlas);

}  // namespace engine
