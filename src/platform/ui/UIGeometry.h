#pragma once
// What the interface pass hands to the renderer: one vertex stream in screen
// pixels (origin bottom left, y up), indices, and batches. Every picture of
// the interface (glyphs, icons, panels, plain fills) lives in one atlas of
// distance values, so a whole screen is one batch.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// 8-bit RGBA, red in the lowest byte (the byte order GL reads).
using Color32 = std::uint32_t;

inline Color32 PackColor(Vec4 c) {
    auto ch = [](float v) {
        v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
        return static_cast<std::uint32_t>(v * 255.f);  // the integer part, as the digit colours expect
    };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}
inline Vec4 UnpackColor(Color32 c) {
    return Vec4(static_cast<float>(c & 0xffu), static_cast<float>((c >> 8) & 0xffu),
                static_cast<float>((c >> 16) & 0xffu), static_cast<float>(c >> 24)) / 255.f;
}

struct UIVertex {
    Vec2 position;  // screen pixels
    Vec2 uv;        // atlas
    Color32 color;
    float edge;      // distance value of the shape's edge (0.5: the outline of the shape itself)
    float softness;  // 1: a crisp edge one screen pixel wide; larger blurs (shadows)
};

struct UIBatch {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UIGeometry {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UIBatch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace engine
