#pragma once
// The interface of a World: its canvases, the layout of every rectangle under
// them, pointer hit testing in draw order, the selectable controls, and the
// geometry of the interface pass. Works the same headless (layout, hits,
// selection) as in a window; only drawing needs a renderer.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGeometry.h"

namespace engine {

class Canvas;
class Graphic;
class ModalScope;
class SceneObject;
class Selectable;
class World;

class UISystem {
public:
    explicit UISystem(World& world);
    static UISystem& Of(World& world);
    static UISystem* Find(const World& world);

    // Window size in pixels (the backend's drawable, or the headless screen).
    Vec2 ScreenSize() const;
    // Runs the layout if a rectangle changed, a frame passed or the window resized.
    void Layout();
    void LayoutNow();
    std::uint64_t LayoutStamp() const { return m_Stamp; }

    // The topmost graphic under a screen point that takes pointer hits, or
    // null: canvases without a GraphicRaycaster, groups that do not block,
    // switched-off canvases and inactive objects are passed through.
    Graphic* Raycast(Vec2 screen);

    // Every visible graphic, back to front, as one batch.
    void BuildGeometry(UIGeometry& out);

    std::size_t CanvasCount() const { return m_Canvases.size(); }
    bool IsRegistered(const Canvas& canvas) const;
    // Screen pixels per canvas unit of a root canvas in the current window.
    float RootScale(const Canvas& root) const;
    const std::vector<Selectable*>& Selectables() const { return m_Selectables; }

    // Registration, done by the components themselves.
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(Selectable& s);
    void Remove(Selectable& s);
    void AddModal(ModalScope& scope);
    void RemoveModal(ModalScope& scope);
    // In the order they were enabled; the last active one is in force.
    const std::vector<ModalScope*>& ModalScopes() const { return m_Modals; }

private:
    struct WalkState {
        float alpha = 1.f;
        bool raycast = false;
        bool blocks = true;
    };
    enum class Mode { Layout, Draw, Hit };
    void Walk(Mode mode);
    void Visit(SceneObject& o, const UIRect& parentRect, const UIMatrix& parentM, WalkState st, Mode mode);
    void SortCanvases();
    void MarkLaidOut();
    struct Deferred {
        SceneObject* object;
        UIRect parentRect;
        UIMatrix parentM;
        WalkState st;
    };

    World& m_World;
    std::vector<Canvas*> m_Canvases;
    std::vector<Canvas*> m_Roots;
    std::vector<Selectable*> m_Selectables;
    std::vector<ModalScope*> m_Modals;
    std::uint64_t m_NextOrder = 1;
    std::uint64_t m_Stamp = 0;
    std::uint64_t m_LayoutFrame = ~0ull;
    std::uint64_t m_LayoutVersion = ~0ull;
    Vec2 m_LayoutScreen{-1.f};
    bool m_Walking = false;
    // Walk outputs.
    UIGeometry* m_Geometry = nullptr;
    Vec2 m_HitPoint{0.f};
    Graphic* m_Hit = nullptr;
    std::vector<Deferred> m_Deferred;  // drawOnTop subtrees of the root canvas being drawn
    bool m_DrawingDeferred = false;
};

}  // namespace engine
