/*
 * Gives views cached access to the components on their own object, a shared registry of live
 * views, and one event system to work with. Component references are filled at creation and looked
 * up again whenever they are empty. Move positions are derived from the size of the outermost
 * canvas, so that slides cover a whole window.
 */
#include "uikit/UIViewBase.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace Tarnwick {

namespace {
// Holds raw pointers, so OnCreate and OnDestroy must stay paired.
std::vector<UIViewBase*>& Registry() {
    static std::vector<UIViewBase*> views;
    return views;
}
engine::Ref<engine::EventSystem> g_EventSystem;

template <class T>
T* Lookup(engine::Ref<T>& cache, engine::SceneObject& owner) {
    // An empty reference means not found yet or since destroyed; both lead to a new search, so a
    // component added later is picked up.
    if (!cache) cache = owner.GetComponent<T>();
    return cache.Get();
}
}  // namespace

const char* VisibilityStateName(VisibilityState s) {
    switch (s) {
        case VisibilityState::Initialize: return "Initialize";
        case VisibilityState::Visible: return "Visible";
        case VisibilityState::NotVisible: return "NotVisible";
        case VisibilityState::Hiding: return "Hiding";
        case VisibilityState::Showing: return "Showing";
    }
    return "Initialize";
}

const std::vector<UIViewBase*>& UIViewBase::All() { return Registry(); }

void UIViewBase::OnCreate() {
    Registry().push_back(this);
    Lookup(m_Rect, Owner());
    Lookup(m_Canvas, Owner());
    Lookup(m_Group, Owner());
    Lookup(m_Raycaster, Owner());
}

void UIViewBase::OnDestroy() { std::erase(Registry(), this); }

engine::RectTransform* UIViewBase::Rect() { return Lookup(m_Rect, Owner()); }
engine::Canvas* UIViewBase::ViewCanvas() { return Lookup(m_Canvas, Owner()); }
engine::CanvasGroup* UIViewBase::Group() { return Lookup(m_Group, Owner()); }
engine::GraphicRaycaster* UIViewBase::Raycaster() { return Lookup(m_Raycaster, Owner()); }

engine::RectTransform* UIViewBase::ParentRect() {
    engine::Canvas* outer = nullptr;
    for (engine::SceneObject* o = &Owner(); o; o = o->Parent()) {
        // Does not stop at the first canvas: each one higher up replaces the last, so the
        // outermost wins. Without a canvas the result is null.
        if (auto* c = o->GetComponent<engine::Canvas>()) outer = c;
    }
    return outer ? outer->Owner().GetComponent<engine::RectTransform>() : nullptr;
}

// Offsets by one full window size: in a 1280x720 window Left gives (-1280, 0) and Top gives (0,
// 720). Other values, or a missing canvas, give the centre.
engine::Vec2 UIViewBase::GetMovePosition(MovePosition p) {
    engine::RectTransform* parent = ParentRect();
    const engine::Vec2 size = parent ? parent->Size() : engine::Vec2(0.f);
    switch (p) {
        case MovePosition::Top: return {0.f, size.y};
        case MovePosition::Bottom: return {0.f, -size.y};
        case MovePosition::Left: return {-size.x, 0.f};
        case MovePosition::Right: return {size.x, 0.f};
        default: return {0.f, 0.f};
    }
}

// Tries the cached system, then the engine's current one, then an object by name, and creates one
// last. Each stage stores its find in the cache, which is checked again on every call because the
// system may have been disabled.
engine::EventSystem* UIViewBase::GetEventSystem() {
    auto usable = [](engine::EventSystem* es) { return es && es->Owner().ActiveInHierarchy() && es->Enabled(); };
    if (usable(g_EventSystem.Get())) return g_EventSystem.Get();
    g_EventSystem = engine::EventSystem::current;
    if (usable(g_EventSystem.Get())) return g_EventSystem.Get();
    engine::World& world = engine::World::Current();
    if (engine::SceneObject* found = world.FindObject("EventSystem")) {
        g_EventSystem = found->GetComponent<engine::EventSystem>();
        // One that is still being built (not enabled yet) is the one to use too.
        if (g_EventSystem && !found->IsDestroying() && (usable(g_EventSystem.Get()) || !found->ActiveInHierarchy()))
            return g_EventSystem.Get();
    }
    engine::SceneObject& obj = world.CreateObject("EventSystem");
    g_EventSystem = obj.AddComponent<engine::EventSystem>();
    obj.AddComponent<engine::StandaloneInputModule>();
    return g_EventSystem.Get();
}

}  // namespace Tarnwick
