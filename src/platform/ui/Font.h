#pragma once
// The interface's type faces, read from TrueType files with stb_truetype.
// Glyphs are placed in the interface atlas on first use, as distance fields
// rendered once at kRasterSize pixels, and drawn at any size from there.
// Without the font files text still lays out (with fallback metrics) so
// headless runs keep working; it just draws nothing.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/UIAtlas.h"

namespace engine {

enum class FontFace : std::uint8_t { Regular, Bold };

struct Glyph {
    AtlasRegion region;  // empty for blanks
    float advance = 0.f;  // pixels at kRasterSize
    Vec2 boxMin{0.f};     // quad corners relative to the pen on the baseline, y up, pixels at kRasterSize
    Vec2 boxMax{0.f};
};

class Font {
public:
    static constexpr float kRasterSize = 48.f;  // pixel height of the atlas glyphs
    static constexpr int kPadding = 8;          // texels of distance around each glyph

    static Font& Get(FontFace face);

    bool Loaded() const { return m_Loaded; }
    // The glyph of a code point ('?' for those the face lacks).
    const Glyph& GlyphOf(char32_t codepoint);
    float Kerning(char32_t a, char32_t b) const;
    // Pixels at kRasterSize.
    float Ascent() const { return m_Ascent; }
    float Descent() const { return m_Descent; }  // negative
    float LineGap() const { return m_LineGap; }

    ~Font();

private:
    explicit Font(FontFace face);
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    std::unordered_map<char32_t, Glyph> m_Glyphs;
    float m_Ascent = 38.f, m_Descent = -10.f, m_LineGap = 0.f;
    bool m_Loaded = false;
};

// Decodes one UTF-8 code point at `i` and moves `i` past it; malformed bytes read as '?'.
char32_t NextCodepoint(const std::string_view text, std::size_t& i);

}  // namespace engine
