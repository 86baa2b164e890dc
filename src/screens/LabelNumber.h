#pragma once
// One digit of a number display: ten glyph labels laid on top of each other,
// child i showing digit i. Showing a digit switches which glyph's vertices
// are opaque, and switches the hidden glyphs' objects off so the interface
// walks skip them; nothing is typeset again.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class UITextLabel;
}

namespace Tarnwick {

class LabelNumber : public engine::Component {
public:
    static inline const engine::Vec4 Clear{0.f};
    static inline const engine::Vec4 White{1.f};
    std::array<engine::Ref<engine::UITextLabel>, 10> Digits;
    int lastDigitEnable = 0;

    void SetNumber(int number);
    // Fills Digits from the children's labels, child i into element i.
    void UpdateNumbers();
    // Colours the glyphs to show 0 and lays them out, so switching digits
    // later never lays anything out (creation does this too).
    void Prepare();
    // The digit shown now.
    int Shown() const { return lastDigitEnable; }
    // Outlines every glyph at least `minWidth` wide in `colour` in place of
    // its own outline, the hidden glyphs too: an outline is drawn only where
    // its glyph's vertices are opaque, so the digit shown stays the one glyph
    // drawn, whenever it switches. The fill stays White.
    void OverrideOutline(float minWidth, engine::Vec4 colour);
    // Each glyph's own outline again.
    void RestoreOutline();

protected:
    void OnCreate() override;

private:
    struct Outline {
        float width = 0.f;
        engine::Vec4 colour{0.f};
    };
    std::array<Outline, 10> m_OwnOutline{};  // kept while an override is on
    bool m_Overridden = false;
};

}  // namespace Tarnwick
