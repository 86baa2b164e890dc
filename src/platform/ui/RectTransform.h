#pragma once
// The rectangle of an interface object, laid out inside its parent's
// rectangle: anchors (fractions of the parent), a pivot (fraction of its own
// size), a size difference to the anchored box, and an anchored position of
// the pivot. Rotation (about Z) and scale are the scene object's own local
// rotation and scale, so object tweens turn and grow interface objects too.
//
// Units are canvas units: reference pixels of the canvas's reference
// resolution. Screen values are window pixels, origin bottom left, y up (the
// input layer's coordinates). Layout is computed for the whole interface at
// once, when a screen value is asked for after something changed or a frame
// passed.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIMarks.h"

namespace engine {

struct UIRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // x, y: bottom left
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// 2D affine transform: screen = m * (x, y, 1).
struct UIMatrix {
    Vec2 col0{1.f, 0.f}, col1{0.f, 1.f}, origin{0.f};
    Vec2 Apply(Vec2 p) const { return col0 * p.x + col1 * p.y + origin; }
    UIMatrix operator*(const UIMatrix& o) const {
        return {col0 * o.col0.x + col1 * o.col0.y, col0 * o.col1.x + col1 * o.col1.y, Apply(o.origin)};
    }
    bool Inverse(UIMatrix& out) const;
};

class RectTransform : public Component {
public:
    RectTransform() { AddMarks(UIMarks::Rect); }
    Vec2 anchorMin{0.5f}, anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.f, 100.f};  // canvas units added to the anchored box's size
    Vec2 anchoredPosition{0.f};    // canvas units from the anchor reference point to the pivot
    // Drawn after everything else of its root canvas, where it lies in the
    // hierarchy notwithstanding: a focus frame stays over the neighbours of
    // the control it marks. Layout and hits are unchanged.
    bool drawOnTop = false;

    // Setters that also tell the layout to run again before the next read.
    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    void SetPivot(Vec2 p);
    // Stretch over the whole parent with insets (left, bottom, right, top).
    void Stretch(Vec4 insets = Vec4(0.f));

    // --- Computed -----------------------------------------------------------
    // Own rectangle in its local space (the pivot at the origin), canvas units.
    UIRect Rect() const;
    Vec2 Size() const { return {Rect().width, Rect().height}; }
    const UIMatrix& LocalToScreen() const;
    // Corners on screen: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> ScreenCorners() const;
    UIRect ScreenRect() const;  // axis-aligned bounds of the corners
    Vec2 ScreenCenter() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Whether the last layout reached this rectangle (it is under a canvas and active).
    bool IsLaidOut() const;

    static void MarkLayoutDirty();

private:
    friend class UISystem;
    UIRect m_Rect;
    UIMatrix m_ToScreen;
    std::uint64_t m_LayoutStamp = 0;
};

}  // namespace engine
