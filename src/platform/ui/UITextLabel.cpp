/*
 * Turns a string into positioned glyph quads and writes them as shadow, outline and face. Layout()
 * decodes the text, breaks it into lines, aligns them and fills m_Chars, with m_Colors running
 * parallel to it by index. Populate() lays out only when NeedsLayout() finds a difference from the
 * values saved by the last pass, and otherwise reuses the characters. Colours set one by one
 * therefore survive a move or resize, but not new text or a new label colour.
 */
#include "platform/ui/UITextLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

void UITextLabel::SetText(std::string text) {
    // Setting the same text again is free and keeps the characters' colours.
    if (text == m_Text) return;
    m_Text = std::move(text);
    m_Dirty = true;
    m_TextChanged = true;
}

void UITextLabel::SetCharacterColor(std::size_t i, Color32 c) {
    // The index counts glyphs that have a quad, not code points. Before the first layout there are
    // no entries and the call does nothing; after SetText, call ForceLayout() first, or the coming
    // layout overwrites the colour.
    if (i < m_Colors.size()) m_Colors[i] = c;
}

void UITextLabel::SetVertexColors(Color32 c) { std::fill(m_Colors.begin(), m_Colors.end(), c); }

float UITextLabel::MeasureWidth(std::string_view text) const {
    Font& f = Font::Get(font);
    const float scale = fontSize / Font::kRasterSize;
    float w = 0.f;
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodepoint(text, i);
        // Zero marks the start of the text, where there is no pair to kern.
        if (prev) w += f.Kerning(prev, cp) * scale;
        w += f.GlyphOf(cp).advance * scale;
        prev = cp;
    }
    return w;
}

// The public fields have no setters, so changes are found by comparing them with the saved copies.
// Colour is left out because it moves no glyph; Populate() handles it.
bool UITextLabel::NeedsLayout(const UIRect& rect) const {
    return m_Dirty || !m_HasLayout || rect.width != m_LayoutRect.width || rect.height != m_LayoutRect.height ||
           rect.x != m_LayoutRect.x || rect.y != m_LayoutRect.y || fontSize != m_LayoutSize || font != m_LayoutFont ||
           alignment != m_LayoutAlign || verticalAlignment != m_LayoutVAlign || wrap != m_LayoutWrap ||
           lineSpacing != m_LayoutSpacing;
}

void UITextLabel::ForceLayout() {
    UIRect rect;
    // Rect() brings the interface layout up to date first; without a RectTransform the text is
    // laid out in a default rectangle.
    if (const RectTransform* rt = Owner().GetComponent<RectTransform>()) rect = rt->Rect();
    Layout(rect);
}

void UITextLabel::Layout(const UIRect& rect) {
    Font& f = Font::Get(font);
    const float scale = fontSize / Font::kRasterSize;
    m_Codepoints.clear();
    for (std::size_t i = 0; i < m_Text.size();) m_Codepoints.push_back(NextCodepoint(m_Text, i));

    // Lines as [begin, end) ranges of code points, with their widths.
    std::vector<Line>& lines = m_Lines;
    lines.clear();
    auto advanceOf = [&](std::size_t k) {
        float a = f.GlyphOf(m_Codepoints[k]).advance * scale;
        if (k > 0) a += f.Kerning(m_Codepoints[k - 1], m_Codepoints[k]) * scale;
        return a;
    };
    // A rectangle without width turns wrapping off.
    const bool wrapping = wrap && rect.width > 0.f;
    std::size_t lineStart = 0;
    float width = 0.f;
    std::size_t lastSpace = static_cast<std::size_t>(-1);
    float widthAtSpace = 0.f;
    for (std::size_t k = 0; k < m_Codepoints.size(); ++k) {
        const char32_t cp = m_Codepoints[k];
        if (cp == U'\n') {
            lines.push_back({lineStart, k, width});
            lineStart = k + 1;
            width = 0.f;
            lastSpace = static_cast<std::size_t>(-1);
            continue;
        }
        const float a = advanceOf(k);
        if (cp == U' ') {
            lastSpace = k;
            // Width before the space, so a line broken here is aligned by its visible text alone.
            widthAtSpace = width;
        }
        // A line keeps at least one character however narrow the rectangle is, and a space may
        // hang over the edge instead of starting a new line.
        if (wrapping && width + a > rect.width && k > lineStart && cp != U' ') {
            if (lastSpace != static_cast<std::size_t>(-1) && lastSpace >= lineStart) {
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                width = 0.f;
                // The characters after the space move to the new line and are measured again. With
                // advances of 10 and a width of 45, "aa bb" overflows at the last b (40 + 10): the
                // first line is [0, 2) of width 20, and the second starts at 3 with width 10
                // before that b is added.
                for (std::size_t j = lineStart; j < k; ++j) width += advanceOf(j);
            } else {
                lines.push_back({lineStart, k, width});  // one long word: break it where it overflows
                lineStart = k;
                width = 0.f;
            }
            lastSpace = static_cast<std::size_t>(-1);
        }
        width += a;
    }
    // Added even when empty, so there is at least one line and lines.size() - 1 below cannot wrap
    // around.
    lines.push_back({lineStart, m_Codepoints.size(), width});

    const float ascent = f.Ascent() * scale, descent = f.Descent() * scale;
    const float lineHeight = (f.Ascent() - f.Descent() + f.LineGap()) * scale * lineSpacing;
    // The last line counts only its ascent and descent, the latter negative below the baseline.
    // With ascent 30, descent -8 and line height 40, two lines take 78; centred on 0, the top is
    // 39 and the baselines are 9 and -31.
    const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent);
    float top;
    switch (verticalAlignment) {
        case VAlign::Top: top = rect.y + rect.height; break;
        case VAlign::Bottom: top = rect.y + blockHeight; break;
        default: top = rect.y + rect.height * 0.5f + blockHeight * 0.5f; break;
    }
    m_Chars.clear();
    const Color32 packed = PackColor(color);
    m_Bounds = UIRect{};
    bool any = false;
    Vec2 bmin(0.f), bmax(0.f);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x;
        switch (alignment) {
            case HAlign::Left: x = rect.x; break;
            case HAlign::Right: x = rect.x + rect.width - line.width; break;
            default: x = rect.x + rect.width * 0.5f - line.width * 0.5f; break;
        }
        // Only the start of a line is rounded; advances keep their fractions, so rounding errors
        // do not add up along the line.
        x = std::round(x);
        // Whole canvas units keep glyph edges where the atlas drew them.
        const float baseline = std::round(top - ascent - lineHeight * static_cast<float>(li));
        for (std::size_t k = line.begin; k < line.end; ++k) {
            if (k > line.begin) x += f.Kerning(m_Codepoints[k - 1], m_Codepoints[k]) * scale;
            const Glyph& g = f.GlyphOf(m_Codepoints[k]);
            // A glyph without a picture, such as a blank, makes no character but still advances
            // the pen.
            if (g.region.valid) {
                Char c;
                c.min = Vec2(x, baseline) + g.boxMin * scale;
                c.max = Vec2(x, baseline) + g.boxMax * scale;
                c.uvMin = g.region.uvMin;
                c.uvMax = g.region.uvMax;
                c.spread = g.region.spread;
                m_Chars.push_back(c);
                // Glyph boxes include the atlas padding, which is taken off so the bounds fit the
                // glyphs more closely.
                const Vec2 pad(static_cast<float>(Font::kPadding) * scale);
                bmin = any ? glm::min(bmin, c.min + pad) : c.min + pad;
                bmax = any ? glm::max(bmax, c.max - pad) : c.max - pad;
                any = true;
            }
            x += g.advance * scale;
        }
    }
    if (any) m_Bounds = UIRect{bmin.x, bmin.y, bmax.x - bmin.x, bmax.y - bmin.y};
    // Only new text (or a new label colour) resets the characters' colours: a
    // rectangle that moved or resized keeps them.
    if (m_TextChanged || m_Colors.size() != m_Chars.size() || color != m_LayoutColor) m_Colors.assign(m_Chars.size(), packed);
    m_TextChanged = false;
    // These copies are what NeedsLayout() compares; a new field that affects placement must be
    // saved here and tested there.
    m_LayoutRect = rect;
    m_LayoutSize = fontSize;
    m_LayoutFont = font;
    m_LayoutAlign = alignment;
    m_LayoutVAlign = verticalAlignment;
    m_LayoutWrap = wrap;
    m_LayoutSpacing = lineSpacing;
    m_LayoutColor = color;
    m_Dirty = false;
    m_HasLayout = true;
}

void UITextLabel::Populate(UIMeshWriter& out, const UIRect& rect, float groupAlpha) {
    if (NeedsLayout(rect)) Layout(rect);
    // A new label colour recolours every character, as laying out again would.
    if (color != m_LayoutColor) {
        SetVertexColors(PackColor(color));
        // Saved here too, or every later call would wipe colours set for single characters.
        m_LayoutColor = color;
    }
    if (m_Chars.empty()) return;
    const Vec4 tint = stateTint * Vec4(1.f, 1.f, 1.f, groupAlpha);
    const float unitsPerTexel = fontSize / Font::kRasterSize;
    auto shaded = [&](Color32 vertex, const Vec4& base) {
        const Vec4 v = UnpackColor(vertex);
        // The character lends only its alpha, so hiding a digit also hides its shadow and outline.
        // Character, shadow and group alphas of 0.5 each give 0.125 under a white state tint.
        return PackColor(Vec4(Vec3(base), base.a * v.a) * tint);
    };
    // Shadow, then outline, then the glyphs themselves: one stream, one draw.
    if (shadowOffset != Vec2(0.f) && shadowColor.a > 0.f) {
        for (std::size_t i = 0; i < m_Chars.size(); ++i) {
            const Char& c = m_Chars[i];
            const Color32 col = shaded(m_Colors[i], shadowColor);
            // The top byte is the alpha; testing it after packing also drops values that round to
            // zero.
            if ((col >> 24) == 0) continue;
            out.Quad(c.min + shadowOffset + stateOffset, c.max + shadowOffset + stateOffset, c.uvMin, c.uvMax, col,
                     0.5f - std::min(outlineWidth / unitsPerTexel, c.spread - 1.f) / c.spread * 0.5f, 1.5f);
        }
    }
    // A separate pass over the whole text, so one character's outline cannot cover its neighbour's
    // face.
    if (outlineWidth > 0.f && outlineColor.a > 0.f) {
        for (std::size_t i = 0; i < m_Chars.size(); ++i) {
            const Char& c = m_Chars[i];
            const Color32 col = shaded(m_Colors[i], outlineColor);
            if ((col >> 24) == 0) continue;
            // The outline is the same picture cut further out: widths in
            // canvas units become distance values of this glyph.
            const float texels = std::min(outlineWidth / unitsPerTexel, c.spread - 1.f);
            out.Quad(c.min + stateOffset, c.max + stateOffset, c.uvMin, c.uvMax, col, 0.5f - texels / c.spread * 0.5f);
        }
    }
    for (std::size_t i = 0; i < m_Chars.size(); ++i) {
        const Char& c = m_Chars[i];
        const Vec4 v = UnpackColor(m_Colors[i]) * tint;
        if (v.a <= 0.f) continue;
        out.Quad(c.min + stateOffset, c.max + stateOffset, c.uvMin, c.uvMax, PackColor(v));
    }
}

}  // namespace engine
