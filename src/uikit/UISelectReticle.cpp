/*
 * Keeps one selection frame and moves it between controls by reparenting it. Mark is the way in:
 * it checks the control, gets the frame from Instance, which adopts a live one or has
 * CreateDefault build one, and hands the control's rectangle to OnChangeParent. OnUpdate then
 * pulses the scale until the frame is detached. OnCreate and OnDestroy maintain the list that
 * Instance searches.
 */
#include "uikit/UISelectReticle.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "uikit/UIButton.h"

namespace Tarnwick {

namespace {
engine::Ref<UISelectReticle> g_Instance;
std::vector<UISelectReticle*>& Live() {
    static std::vector<UISelectReticle*> live;
    return live;
}
std::map<std::string, UISelectReticleSO>& Resources() {
    static std::map<std::string, UISelectReticleSO> resources;
    return resources;
}
}  // namespace

void UISelectReticleSO::Register(const char* name, UISelectReticleSO resource) { Resources()[name] = std::move(resource); }

// The pointer leads into the map: adding other names leaves it valid, while registering the same
// name again replaces the contents behind it.
const UISelectReticleSO* UISelectReticleSO::Load(const char* name) {
    auto it = Resources().find(name);
    return it == Resources().end() ? nullptr : &it->second;
}

UISelectReticle* UISelectReticle::Existing() { return g_Instance.Get(); }

UISelectReticle* UISelectReticle::Instance() {
    if (g_Instance) return g_Instance.Get();
    auto& live = Live();
    // Collected apart from Live(), which OnDestroy shortens. Of three live reticles the first is
    // kept and the other two are destroyed.
    std::vector<UISelectReticle*> found;
    for (UISelectReticle* r : live) {
        if (!r->IsDestroying()) found.push_back(r);
    }
    if (found.size() >= 2) {
        for (std::size_t i = 1; i < found.size(); ++i) engine::Destroy(found[i]->Owner());
    }
    g_Instance = found.empty() ? CreateDefault() : found.front();
    return g_Instance.Get();
}

UISelectReticle* UISelectReticle::CreateDefault() {
    const UISelectReticleSO* db = UISelectReticleSO::Load("UISelecReticleDB");
    if (db && db->DefaultReticle) {
        engine::SceneObject& copy = engine::Instantiate(db->DefaultReticle);
        if (auto* r = copy.GetComponentInChildren<UISelectReticle>(true)) return r;
    }
    engine::Log::Warning("No default selection reticle exists; a dummy reticle is used");
    engine::SceneObject& obj = engine::World::Current().CreateObject("DummyUIReticle");
    obj.AddComponent<engine::RectTransform>();
    auto& image = obj.AddComponent<engine::UIImage>();
    // The frame lies over its control and would otherwise take the pointer hits meant for it.
    image.raycastTarget = false;
    image.SetEnabled(false);
    return &obj.AddComponent<UISelectReticle>();
}

void UISelectReticle::Setup() { g_Instance.Reset(); }

void UISelectReticle::Mark(engine::SceneObject& selected) {
    if (const UIButton* b = selected.GetComponent<UIButton>(); b && !b->SelectableIndicatorEnable) return;
    engine::RectTransform* rt = selected.GetComponent<engine::RectTransform>();
    if (!rt) return;
    UISelectReticle* reticle = Instance();
    if (reticle && reticle->Parent() != rt) reticle->OnChangeParent(rt);
}

void UISelectReticle::OnCreate() {
    Live().push_back(this);
    if (_persistent && !Owner().Parent()) GetWorld().MakePersistent(Owner());
    thisRecTr = Owner().GetComponent<engine::RectTransform>();
    reticleImage = Owner().GetComponent<engine::UIImage>();
}

void UISelectReticle::OnDestroy() {
    engine::Log::Info("Selection reticle ", Owner().Name(), " destroyed");
    std::erase(Live(), this);
    // Destroying a surplus reticle must not clear the reference to the shared one.
    if (g_Instance.Get() == this) g_Instance.Reset();
    reticleImage.Reset();
    thisRecTr.Reset();
    parentRectTr.Reset();
}

void UISelectReticle::OnChangeParent(engine::RectTransform* parent) {
    engine::SceneObject& self = Owner();
    if (parent) {
        parentRectTr = parent;
        // Local values are set right after, so the world pose need not be kept
        // (and a view's flat Z scale would make keeping it degenerate).
        self.SetParent(&parent->Owner(), false);
        self.SetLocalRotation(engine::IdentityQuat());
        if (engine::RectTransform* rt = thisRecTr.Get()) {
            rt->anchoredPosition = engine::Vec2(0.f);
            rt->pivot = engine::Vec2(0.5f);
            rt->anchorMin = engine::Vec2(0.f);
            rt->anchorMax = engine::Vec2(1.f);
            // With the anchors at the parent's corners, sizeDelta is added to the parent's size:
            // padding 4 on a 100 by 40 control gives 108 by 48, 4 units out on every side.
            rt->sizeDelta = engine::Vec2(2.f * padding);
            engine::RectTransform::MarkLayoutDirty();
        }
        return;
    }
    if (self.Parent()) self.SetParent(nullptr, false);
    parentRectTr.Reset();
    // The reticle has just left a control's hierarchy, so persistence is set again now that it is
    // a root.
    if (_persistent) GetWorld().MakePersistent(self);
}

void UISelectReticle::OnUpdate() {
    if (!parentRectTr) return;
    // The sine swings the scale around 1.1: amplitude 0.1 gives 1.0 to 1.2, and speed 6 one cycle
    // in about 1.05 seconds.
    const float s = std::sin(static_cast<float>(engine::Time::RealTime()) * speedTime) * amplitude + 1.1f;
    scale = engine::Vec3(s);
    Owner().SetLocalScale(scale);
}

}  // namespace Tarnwick
