#include "track/VisibleObject.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Tarnwick {

namespace {
struct Tracker {
    std::vector<VisibleObject*> objects;
    int visible = 0;  // objects reporting visible
    engine::HookId hook = 0;
};
Tracker& TrackerOf(engine::World& world) {
    if (Tracker* t = world.Service<Tracker>()) return *t;
    Tracker& t = world.AddService<Tracker>();
    // Every coin and pickup laid carries one; room for all a run has out at
    // once, so a new high in the middle of play allocates nothing.
    t.objects.reserve(4096);
    engine::World* w = &world;
    t.hook = world.AddHook(engine::FrameStage::EndOfFrame, [w] { VisibleObject::UpdateAll(*w); }, -100);
    return t;
}
}  // namespace

void VisibleObject::OnEnable() {
    Tracker& t = TrackerOf(GetWorld());
    m_Slot = static_cast<int>(t.objects.size());
    t.objects.push_back(this);
}

void VisibleObject::OnDisable() {
    if (Tracker* t = GetWorld().Service<Tracker>(); t && m_Slot >= 0) {
        auto& list = t->objects;
        const auto slot = static_cast<std::size_t>(m_Slot);
        if (slot < list.size() && list[slot] == this) {
            // The last entry fills the gap and takes over its slot number; the list's order is not
            // kept.
            list[slot] = list.back();
            list[slot]->m_Slot = m_Slot;
            list.pop_back();
        }
    }
    m_Slot = -1;
    // Disabling an object that was in view tells its listeners false.
    SetVisible(false);
}

void VisibleObject::SetVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    // The check above lets only real changes through, which keeps this count exact; UpdateAll
    // skips undrawn frames by it.
    if (Tracker* t = GetWorld().Service<Tracker>()) t->visible += visible ? 1 : -1;
    OnVisibleChange.Invoke(visible);
}

void VisibleObject::UpdateAll(engine::World& world) {
    Tracker* t = world.Service<Tracker>();
    if (!t || t->objects.empty()) return;
    const engine::RenderSystem* render = engine::RenderSystem::Find(world);
    // Until something has been drawn there is no view to be visible in.
    const engine::ViewData* view = render && render->LastDrawList().view.width > 1 ? &render->LastDrawList().view : nullptr;
    // Nothing drawn and nothing seen: nothing can change (every headless frame).
    if (!view && t->visible == 0) return;
    for (std::size_t i = 0; i < t->objects.size(); ++i) {
        VisibleObject* v = t->objects[i];
        bool visible = false;
        if (view) {
            const engine::Vec3 d = v->Owner().Position() - view->cameraPosition;
            const engine::Vec3 f = view->cameraForward;
            // Distance along the view direction; sideways position is not tested. With the camera
            // at Z = 100 looking along +Z, an object at Z = 95 has depth -5 and still counts.
            const float depth = d.x * f.x + d.y * f.y + d.z * f.z;
            visible = depth > -10.f && depth < view->farClip;
        }
        v->SetVisible(visible);
    }
}

}  // namespace Tarnwick
