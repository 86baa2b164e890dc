#pragma once
// A text label of the interface, typeset from a TrueType face into its
// rectangle: size, alignment, wrapping, an outline or a drop shadow, and a
// colour per character. Laying out happens when the text, size, face,
// alignment or rectangle changed; recolouring characters never lays out
// again, so a digit can be switched by its vertex colours alone.

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace engine {

class UITextLabel : public Graphic {
public:
    enum class HAlign : std::uint8_t { Left, Center, Right };
    enum class VAlign : std::uint8_t { Top, Middle, Bottom };

    UITextLabel() { raycastTarget = false; }

    void SetText(std::string text);
    const std::string& Text() const { return m_Text; }

    float fontSize = 32.f;  // canvas units (reference pixels)
    FontFace font = FontFace::Regular;
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool wrap = false;  // break lines at spaces to fit the rectangle's width
    float lineSpacing = 1.f;
    float outlineWidth = 0.f;  // canvas units around every glyph; 0: none
    Vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    Vec2 shadowOffset{0.f};  // canvas units; (0, 0): no shadow
    Vec4 shadowColor{0.f, 0.f, 0.f, 0.5f};

    // --- Laid-out characters (visible ones: blanks take no quad) -------------
    bool HasLayout() const { return m_HasLayout; }
    void ForceLayout();
    std::size_t CharacterCount() const { return m_Chars.size(); }
    Color32 CharacterColor(std::size_t i) const { return i < m_Colors.size() ? m_Colors[i] : 0u; }
    void SetCharacterColor(std::size_t i, Color32 c);
    // Every character's vertex colour; holds until the text is laid out again.
    void SetVertexColors(Color32 c);
    // Bounds of the laid-out glyph boxes in the rectangle's local space.
    UIRect TextBounds() const { return m_Bounds; }
    // Width of one line of `text` at this label's size and face, canvas units.
    float MeasureWidth(std::string_view text) const;

    void Populate(UIMeshWriter& out, const UIRect& rect, float groupAlpha) override;

private:
    struct Char {
        Vec2 min, max;  // local canvas units
        Vec2 uvMin, uvMax;
        float spread;   // atlas texels from edge to the end of the distance field
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };
    bool NeedsLayout(const UIRect& rect) const;
    void Layout(const UIRect& rect);

    std::string m_Text;
    std::vector<Char> m_Chars;
    std::vector<Color32> m_Colors;
    std::vector<char32_t> m_Codepoints;
    std::vector<Line> m_Lines;
    UIRect m_Bounds;
    UIRect m_LayoutRect;
    float m_LayoutSize = 0.f;
    FontFace m_LayoutFont = FontFace::Regular;
    HAlign m_LayoutAlign = HAlign::Center;
    VAlign m_LayoutVAlign = VAlign::Middle;
    bool m_LayoutWrap = false;
    float m_LayoutSpacing = 1.f;
    Vec4 m_LayoutColor{1.f};
    bool m_Dirty = true;
    bool m_TextChanged = true;
    bool m_HasLayout = false;
};

}  // namespace engine
