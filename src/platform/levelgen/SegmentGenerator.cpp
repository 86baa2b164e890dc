#include "platform/levelgen/SegmentGenerator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace engine {

Event<Vec3> SegmentGenerator::OnOriginShift;
Event<SceneObject&> SegmentGenerator::OnSegmentEntered;
Ref<SegmentGenerator> SegmentGenerator::Current;

void SegmentRegistry::Add(SegmentTemplate tmpl) {
    if (!tmpl.build || tmpl.length <= 0.f) {
        Log::Warning("Segment '", tmpl.name, "' has no builder or no length; skipped");
        return;
    }
    for (auto& t : m_Templates) {
        if (t.name == tmpl.name) {
            t = std::move(tmpl);
            return;
        }
    }
    m_Templates.push_back(std::move(tmpl));
}

const SegmentTemplate* SegmentRegistry::Find(std::string_view name) const {
    for (const auto& t : m_Templates) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

const SegmentTemplate* SegmentRegistry::PickRandom() const {
    float total = 0.f;
    for (const auto& t : m_Templates) total += std::max(0.f, t.weight);
    if (m_Templates.empty()) return nullptr;
    if (total <= 0.f) return &m_Templates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(m_Templates.size())))];
    float pick = Random::Range(0.f, total);
    for (const auto& t : m_Templates) {
        pick -= std::max(0.f, t.weight);
        if (pick <= 0.f && t.weight > 0.f) return &t;
    }
    return &m_Templates.back();
}

void SegmentGenerator::OnCreate() {
    Current = this;
    m_Segments.reserve(64);
}

void SegmentGenerator::OnDestroy() {
    if (Current.Get() == this) Current.Reset();
}

void SegmentGenerator::OnStart() {
    if (m_Built == 0) m_NextZ = startZ;
    Fill();
}

const SegmentTemplate* SegmentGenerator::NextTemplate() {
    while (m_StartIndex < startSequence.size()) {
        const std::string& name = startSequence[m_StartIndex++];
        if (const SegmentTemplate* t = registry.Find(name)) return t;
        Log::Warning("Start segment '", name, "' is not registered; skipped");
    }
    return registry.PickRandom();
}

void SegmentGenerator::Spawn(const SegmentTemplate& tmpl) {
    SceneObject& seg = GetWorld().Instantiate(tmpl.build, &Owner());
    seg.SetName(tmpl.name + "(Clone)");
    seg.SetLocalPosition({0.f, 0.f, m_NextZ});
    m_Segments.push_back({Ref<SceneObject>(seg), m_NextZ, tmpl.length});
    m_NextZ += tmpl.length;
    ++m_Built;
}

void SegmentGenerator::Fill() {
    const float followZ = follow ? Owner().InverseTransformPoint(follow->Position()).z : 0.f;
    // Remove passed segments first so the count stays bounded.
    std::size_t removed = 0;
    while (removed < m_Segments.size()) {
        const Live& s = m_Segments[removed];
        if (s.startZ + s.length >= followZ - keepBehind) break;
        if (SceneObject* o = s.object.Get()) GetWorld().Destroy(*o);
        ++removed;
    }
    m_Removed += static_cast<int>(removed);
    if (removed > 0) m_Segments.erase(m_Segments.begin(), m_Segments.begin() + static_cast<std::ptrdiff_t>(removed));

    int guard = 0;
    while (m_NextZ < followZ + viewDistance && guard++ < 64) {
        const SegmentTemplate* t = NextTemplate();
        if (!t) break;
        Spawn(*t);
    }
}

void SegmentGenerator::ShiftOrigin(Vec3 delta) {
    // The walk only moves roots and the event is raised after it, so a
    // handler that creates objects cannot disturb the walk.
    Scene& scene = Owner().GetScene();
    for (SceneObject* root : scene.Roots()) {
        if (root->IsDestroying() || root->GetComponent<OriginShiftExempt>()) continue;
        root->SetLocalPosition(root->LocalPosition() - delta);
    }
    m_TotalShift += delta.z;
    OnOriginShift.Invoke(delta);
}

void SegmentGenerator::OnLateUpdate() {
    if (follow) {
        const float z = follow->Position().z;
        if (std::fabs(z) > originShiftDistance) {
            const float dz = originShiftStep > 0.f ? std::trunc(z / originShiftStep) * originShiftStep : z;
            if (dz != 0.f) ShiftOrigin({0.f, 0.f, dz});
        }
    }
    Fill();
    if (!follow) return;
    const float followZ = Owner().InverseTransformPoint(follow->Position()).z;
    for (auto& s : m_Segments) {
        if (s.entered || followZ < s.startZ) continue;
        s.entered = true;
        if (SceneObject* o = s.object.Get()) OnSegmentEntered.Invoke(*o);
    }
}

}  // namespace engine
