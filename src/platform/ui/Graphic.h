#pragma once
// Base of everything the interface draws: a colour, whether it takes pointer
// hits, and the tint and offset a selectable's state puts on it. The
// interface pass asks each graphic for its geometry in draw order.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGeometry.h"

namespace engine {

// Writes quads and triangles of a graphic into the frame's geometry, mapping
// local canvas units to screen pixels.
class UIMeshWriter {
public:
    UIMeshWriter(UIGeometry& geometry, const UIMatrix& toScreen) : m_Geometry(geometry), m_ToScreen(toScreen) {}
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color32 color, float edge = 0.5f, float softness = 1.f);
    // A triangle fan from p[0]; uv by the same index.
    void Fan(const Vec2* points, const Vec2* uvs, int count, Color32 color, float edge = 0.5f, float softness = 1.f);
    const UIMatrix& ToScreen() const { return m_ToScreen; }

private:
    UIGeometry& m_Geometry;
    UIMatrix m_ToScreen;
};

class Graphic : public Component {
public:
    Graphic() { AddMarks(UIMarks::Graphic); }
    Vec4 color{1.f};
    bool raycastTarget = true;

    // Set by a selectable that uses this graphic to show its state.
    Vec4 stateTint{1.f};
    Vec2 stateOffset{0.f};  // canvas units

    // Colour with the state tint and the group alpha applied.
    Vec4 FinalColor(float groupAlpha) const { return color * stateTint * Vec4(1.f, 1.f, 1.f, groupAlpha); }
    virtual void Populate(UIMeshWriter& out, const UIRect& rect, float groupAlpha) = 0;
};

}  // namespace engine
