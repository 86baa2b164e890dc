#pragma once
// Canvas: the root of an interface tree. A root canvas (one with no canvas
// above it) covers the window and scales its reference resolution to it:
// portrait windows use the portrait reference, landscape windows the
// landscape one, and the scale follows width and height in equal measure, so
// both orientations look designed and a resized window keeps its layout.
// A canvas below another one switches its subtree on and off as a unit
// (views turn their canvas off instead of deactivating). Root canvases draw
// in sortOrder, then in creation order; objects within a canvas in hierarchy
// order, so children draw over their parents.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIMarks.h"

namespace engine {

class Canvas : public Component {
public:
    Canvas() { AddMarks(UIMarks::Canvas); }
    Vec2 referencePortrait{540.f, 960.f};
    Vec2 referenceLandscape{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height
    int sortOrder = 0;
    // The player's interface scale on top of the fitted one (root canvases
    // whose controls sit at the screen's edges; 1 for the rest).
    float userScale = 1.f;

    bool IsRoot() const;
    // Screen pixels per canvas unit (root canvases; nested ones report their root's).
    float ScaleFactor() const;
    Canvas* RootCanvas();

    // The scale a root canvas uses for a screen of width x height pixels.
    float ScaleFor(Vec2 screen) const;
    Vec2 ReferenceFor(Vec2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    float m_Scale = 1.f;
    std::uint64_t m_Order = 0;
};

// Group transparency and interaction for a subtree.
class CanvasGroup : public Component {
public:
    CanvasGroup() { AddMarks(UIMarks::Group); }
    float alpha = 1.f;
    bool interactable = true;    // false: selectables below cannot be used
    bool blocksRaycasts = true;  // false: pointers pass through everything below
    bool ignoreParentGroups = false;
};

// Marks a canvas whose graphics take pointer hits.
class GraphicRaycaster : public Component {
public:
    GraphicRaycaster() { AddMarks(UIMarks::Raycaster); }
};

}  // namespace engine

namespace engine {
// Lines up the active children (those with rectangles) from the top down, or
// left to right, `spacing` canvas units apart, at every layout.
class UIStack : public Component {
public:
    UIStack() { AddMarks(UIMarks::Stack); }
    bool horizontal = false;
    float spacing = 8.f;
};
}  // namespace engine
