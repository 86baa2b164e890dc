#pragma once
// An image of the interface: a picture of the atlas by name (an icon, a
// panel) or a plain rectangle, tinted, optionally nine-sliced, and filled
// partly for bars and countdown rings.

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

class UIImage : public Graphic {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    enum class Type { Simple, Sliced };

    std::string sprite;  // picture name; empty draws a plain rectangle
    Type type = Type::Simple;
    Fill fillMethod = Fill::None;
    bool fillFromEnd = false;     // horizontal: from the right; vertical: from the top; radial: anticlockwise
    float sliceScale = 0.5f;      // canvas units per border texel of a sliced picture
    float edgeShift = 0.f;        // grows (> 0) or shrinks the picture's outline, in distance values
    float softness = 1.f;         // > 1 blurs the edge (shadows)
    bool preserveAspect = false;  // simple pictures keep their square shape inside the rectangle

    float FillAmount() const { return m_FillAmount; }
    // Kept in [0, 1]; a value that is not a number (a bar of capacity 0)
    // shows an empty bar.
    void SetFillAmount(float amount);

    void Populate(UIMeshWriter& out, const UIRect& rect, float groupAlpha) override;

private:
    void PopulateRadial(UIMeshWriter& out, const UIRect& rect, Vec2 uvMin, Vec2 uvMax, Color32 c, float edge);
    float m_FillAmount = 1.f;
};

}  // namespace engine
