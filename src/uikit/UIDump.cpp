/*
 * Describes the interface as text and lets a script press a control by name. Both entry points
 * search UIViewBase::All() and keep only the UIView objects in it. DumpVisibleViews writes a line
 * for each view that passes Visible, followed by its controls, while ClickControl resolves a path
 * to a screen point and queues pointer events there, without calling the control itself.
 */
#include "uikit/UIDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "uikit/UIView.h"

namespace Tarnwick {

namespace {
std::string RectText(const engine::RectTransform* rt) {
    if (!rt) return "none";
    const engine::UIRect r = rt->ScreenRect();
    char buf[96];
    // Rounds to whole pixels, so 19.6 prints as 20. Four 64-bit numbers of up to 20 characters,
    // three commas and the end mark need 84 bytes, which fit in buf.
    std::snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld", std::lround(r.x), std::lround(r.y), std::lround(r.width),
                  std::lround(r.height));
    return buf;
}

// typeid on a reference gives the object's real class, so a UIButton seen as a Selectable becomes
// "Tarnwick::UIButton" and is cut to "UIButton". If demangling fails, the raw name is used.
std::string TypeName(const engine::Selectable& s) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(s).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(s).name();
    // __cxa_demangle allocates the text with malloc and the caller must free it; free accepts null
    // after a failure.
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string PathBelow(const engine::SceneObject& root, const engine::SceneObject& o) {
    std::string path = o.Name();
    // Walks up from the control and puts each parent's name in front, stopping below root, whose
    // name is added last.
    for (const engine::SceneObject* p = o.Parent(); p && p != &root; p = p->Parent()) path = p->Name() + "/" + path;
    return root.Name() + "/" + path;
}

bool Visible(const UIView& v) {
    if (!v.Owner().ActiveInHierarchy()) return false;
    if (const engine::Canvas* c = v.Owner().GetComponent<engine::Canvas>(); c && !c->Enabled()) return false;
    // Views that are still showing or hiding count as visible.
    return v.VisibilityState != VisibilityState::NotVisible;
}

UIView* FindView(std::string_view name) {
    for (UIViewBase* base : UIViewBase::All()) {
        // A view being destroyed is passed over, so a newer one with the same name can be found.
        // With duplicates the first in the list wins.
        if (auto* v = dynamic_cast<UIView*>(base); v && v->Owner().Name() == name && !v->IsDestroying()) return v;
    }
    return nullptr;
}
}  // namespace

std::string DumpVisibleViews() {
    std::string out;
    engine::EventSystem* es = engine::EventSystem::current.Get();
    for (UIViewBase* base : UIViewBase::All()) {
        auto* view = dynamic_cast<UIView*>(base);
        if (!view || !Visible(*view)) continue;
        out += "view " + view->Owner().Name() + " state=" + VisibilityStateName(view->VisibilityState) +
               " rect=" + RectText(view->Rect()) + "\n";
        std::vector<engine::Selectable*> controls;
        view->Owner().GetComponentsInChildren(controls);
        for (engine::Selectable* s : controls) {
            out += "control " + PathBelow(view->Owner(), s->Owner()) + " type=" + TypeName(*s) +
                   " rect=" + RectText(s->Rect()) + " state=" + engine::Selectable::StateName(s->ShownState()) +
                   " interactable=" + (s->IsInteractable() ? "1" : "0") +
                   " selected=" + (es && es->CurrentSelected() == &s->Owner() ? "1" : "0") + "\n";
        }
    }
    return out;
}

bool ClickControl(const std::string& target, engine::DeviceKind device, double time) {
    // Only the first slash splits the target: "PauseView/Panel/Close" gives the view "PauseView"
    // and the path "Panel/Close" below it. Without a slash there is no control and the call fails.
    const auto slash = target.find('/');
    UIView* view = FindView(target.substr(0, slash));
    engine::SceneObject* control =
        view && slash != std::string::npos ? view->Owner().Find(target.substr(slash + 1)) : nullptr;
    const engine::RectTransform* rt = control ? control->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt || !control->ActiveInHierarchy()) {
        engine::Log::Warning("Script click: no visible control \"", engine::Log::Printable(target), "\"; ignored");
        return false;
    }
    const engine::Vec2 at = rt->ScreenCenter();
    engine::InputSystem& input = engine::InputSystem::Of(engine::World::Current());
    input.Queue(engine::DeviceEvent::Pointer(engine::DeviceEvent::Type::PointerDown, device, time, 0, at));
    input.Queue(engine::DeviceEvent::Pointer(engine::DeviceEvent::Type::PointerUp, device, time, 0, at));
    // True means that the press and release were queued, not that the control has reacted.
    return true;
}

}  // namespace Tarnwick
