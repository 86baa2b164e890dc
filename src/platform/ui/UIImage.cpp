/*
 * Turns an interface image into triangles over the shared atlas. Populate works out colour, sprite
 * and rectangle, then takes one of three paths: nine slices, a plain or partly filled quad, or a
 * radial fan. UIMeshWriter appends the result, applying its screen transform to positions while
 * UVs pass through unchanged.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/ui/UIAtlas.h"

namespace engine {

void UIMeshWriter::Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color32 color, float edge, float softness) {
    // Taken before the vertices are added, so the indices count from the first new one. The
    // corners go bottom left, top left, top right, bottom right.
    const auto base = static_cast<std::uint32_t>(m_Geometry.vertices.size());
    const Vec2 p[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    const Vec2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    for (int i = 0; i < 4; ++i) m_Geometry.vertices.push_back({m_ToScreen.Apply(p[i]), uv[i], color, edge, softness});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_Geometry.indices.push_back(base + i);
}

// points[0] is shared by all the triangles, and the rest must go round in order. Five points give
// three triangles: 0 1 2, 0 2 3 and 0 3 4.
void UIMeshWriter::Fan(const Vec2* points, const Vec2* uvs, int count, Color32 color, float edge, float softness) {
    if (count < 3) return;
    const auto base = static_cast<std::uint32_t>(m_Geometry.vertices.size());
    for (int i = 0; i < count; ++i) m_Geometry.vertices.push_back({m_ToScreen.Apply(points[i]), uvs[i], color, edge, softness});
    for (int i = 1; i + 1 < count; ++i) {
        m_Geometry.indices.push_back(base);
        m_Geometry.indices.push_back(base + static_cast<std::uint32_t>(i));
        m_Geometry.indices.push_back(base + static_cast<std::uint32_t>(i + 1));
    }
}

void UIImage::SetFillAmount(float amount) {
    // NaN fails both comparisons below and would be stored as it is, so it is caught first.
    if (std::isnan(amount)) amount = 0.f;
    m_FillAmount = amount < 0.f ? 0.f : (amount > 1.f ? 1.f : amount);
}

void UIImage::Populate(UIMeshWriter& out, const UIRect& rect, float groupAlpha) {
    const Vec4 c = FinalColor(groupAlpha);
    if (c.a <= 0.f || rect.width <= 0.f || rect.height <= 0.f) return;
    const Color32 packed = PackColor(c);
    UIAtlas& atlas = UIAtlas::Get();
    const AtlasRegion* region = sprite.empty() ? nullptr : atlas.FindSprite(sprite);
    // With no sprite, or an unknown name, the white patch is used. Its UVs are a single point, so
    // every corner samples the same full texel.
    const AtlasRegion& r = region ? *region : atlas.White();
    // A positive shift lowers the threshold and grows the shape. With a spread of 8, a shift of
    // 0.1 is 25.5 steps, or about 1.6 texels outward.
    const float edge = 0.5f - edgeShift;
    Vec2 min = rect.Min() + stateOffset, max = rect.Max() + stateOffset;

    // A fill method other than None sends a sliced image down the quad or radial path, without
    // slices. This branch returns before preserveAspect is looked at.
    if (type == Type::Sliced && region && fillMethod == Fill::None) {
        // Nine slices: corners keep their size, edges stretch one way, the middle both.
        const Vec4 b = r.border * sliceScale;
        // Capped at half the rectangle so opposite corners cannot cross. For a width of 40 and
        // borders of 28, both become 20 and the middle column has no width, so the loop skips it.
        const float bl = std::min(b.x, rect.width * 0.5f), br = std::min(b.z, rect.width * 0.5f);
        const float bb = std::min(b.y, rect.height * 0.5f), bt = std::min(b.w, rect.height * 0.5f);
        const float xs[4] = {min.x, min.x + bl, max.x - br, max.x};
        const float ys[4] = {min.y, min.y + bb, max.y - bt, max.y};
        const Vec2 du = (r.uvMax - r.uvMin) / Vec2(static_cast<float>(r.width), static_cast<float>(r.height));
        // UVs use the full, unscaled border: a small rectangle squeezes its corners rather than
        // cropping them.
        const float us[4] = {r.uvMin.x, r.uvMin.x + r.border.x * du.x, r.uvMax.x - r.border.z * du.x, r.uvMax.x};
        const float vs[4] = {r.uvMin.y, r.uvMin.y + r.border.y * du.y, r.uvMax.y - r.border.w * du.y, r.uvMax.y};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
                out.Quad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, packed, edge,
                         softness);
            }
        }
        return;
    }

    if (preserveAspect && region) {
        // A 200 x 80 rectangle becomes a centred 80 x 80 square. The region's own proportions play
        // no part.
        const float side = std::min(rect.width, rect.height);
        const Vec2 centre = (min + max) * 0.5f;
        min = centre - Vec2(side * 0.5f);
        max = centre + Vec2(side * 0.5f);
    }
    Vec2 uvMin = r.uvMin, uvMax = r.uvMax;
    switch (fillMethod) {
        case Fill::None: break;
        case Fill::Horizontal: {
            if (m_FillAmount <= 0.f) return;
            // Position and UV are cut by the same share, so the picture is revealed, not squeezed:
            // a quarter of a 200-wide image is 50 wide and shows a quarter of its texels.
            const float w = (max.x - min.x) * m_FillAmount, du = (uvMax.x - uvMin.x) * m_FillAmount;
            if (fillFromEnd) {
                min.x = max.x - w;
                uvMin.x = uvMax.x - du;
            } else {
                max.x = min.x + w;
                uvMax.x = uvMin.x + du;
            }
            break;
        }
        case Fill::Vertical: {
            if (m_FillAmount <= 0.f) return;
            const float h = (max.y - min.y) * m_FillAmount, dv = (uvMax.y - uvMin.y) * m_FillAmount;
            if (fillFromEnd) {
                min.y = max.y - h;
                uvMin.y = uvMax.y - dv;
            } else {
                max.y = min.y + h;
                uvMax.y = uvMin.y + dv;
            }
            break;
        }
        case Fill::Radial:
            if (m_FillAmount <= 0.f) return;
            PopulateRadial(out, UIRect{min.x, min.y, max.x - min.x, max.y - min.y}, uvMin, uvMax, packed, edge);
            return;
    }
    out.Quad(min, max, uvMin, uvMax, packed, edge, softness);
}

void UIImage::PopulateRadial(UIMeshWriter& out, const UIRect& rect, Vec2 uvMin, Vec2 uvMax, Color32 c, float edge) {
    // A fan from the centre, starting at the top and running clockwise (or
    // back), through every corner it passes, so the edges stay straight.
    constexpr float kTau = 2.f * std::numbers::pi_v<float>;
    const Vec2 centre = rect.Center();
    const Vec2 half(rect.width * 0.5f, rect.height * 0.5f);
    const float dir = fillFromEnd ? 1.f : -1.f;  // clockwise is a falling angle
    const float start = kTau * 0.25f;
    const float sweep = kTau * m_FillAmount;
    // Finds where a ray from the centre leaves the rectangle. A direction along one axis gets a
    // huge distance for the other, so the minimum ignores it: straight up with half height 20
    // gives centre + (0, 20).
    auto boundary = [&](float a) {
        const Vec2 d(std::cos(a), std::sin(a));
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
        return centre + d * std::min(tx, ty);
    };
    const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                                   std::atan2(-half.y, half.x)};
    // At most six values are used: the start, four corners and the end. With the centre added,
    // that makes seven points.
    std::array<float, 8> offsets{};
    int n = 0;
    offsets[static_cast<std::size_t>(n++)] = 0.f;
    for (float corner : cornerAngles) {
        // Offset of this corner along the sweep, in [0, tau).
        float off = std::fmod((corner - start) * dir + 2.f * kTau, kTau);
        // For a square at half fill, the corners at 45 and 135 degrees lie inside the 180-degree
        // sweep, while 225 and 315 do not. The strict tests avoid doubling the start or end point.
        if (off > 0.f && off < sweep) offsets[static_cast<std::size_t>(n++)] = off;
    }
    offsets[static_cast<std::size_t>(n++)] = sweep;
    // The corners were listed anticlockwise and the end was added last, but the fan needs them in
    // sweep order.
    for (int i = 1; i < n; ++i) {  // a handful of values: insertion sort
        for (int j = i; j > 0 && offsets[static_cast<std::size_t>(j)] < offsets[static_cast<std::size_t>(j - 1)]; --j) {
            std::swap(offsets[static_cast<std::size_t>(j)], offsets[static_cast<std::size_t>(j - 1)]);
        }
    }
    std::array<Vec2, 9> points{};
    std::array<Vec2, 9> uvs{};
    points[0] = centre;
    for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i + 1)] = boundary(start + dir * offsets[static_cast<std::size_t>(i)]);
    for (int i = 0; i <= n; ++i) {
        // The position's share of the rectangle picks the UV, so the centre samples the picture's
        // middle. Populate has already turned away rectangles without area, which would divide by
        // zero here.
        const Vec2 f = (points[static_cast<std::size_t>(i)] - rect.Min()) / Vec2(rect.width, rect.height);
        uvs[static_cast<std::size_t>(i)] = uvMin + (uvMax - uvMin) * f;
    }
    out.Fan(points.data(), uvs.data(), n + 1, c, edge, softness);
}

}  // namespace engine
