/*
 * Keeps a moving window of track segments around the followed object. Each late update first
 * shifts the origin if needed, then parks segments from the front of the list and places new ones
 * at m_NextZ, and last raises the entry events. New segments come from the start sequence, then
 * from a random pick weighted by difficulty. The segment list stays in Z order, and its start
 * positions and m_NextZ are in shifted coordinates, so m_TotalShift must be added back to get the
 * distance run. Fill does nothing until OnStart has run.
 */
#include "platform/levelgen/SegmentGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/pool/Pool.h"

namespace engine {

Event<Vec3> SegmentGenerator::OnOriginShift;
Event<SceneObject&> SegmentGenerator::OnSegmentEntered;
Ref<SegmentGenerator> SegmentGenerator::Current;

void SegmentRegistry::Add(SegmentTemplate tmpl) {
    // A length of 0 would leave m_NextZ where it is, and Fill would stack segments on one spot
    // until its guard ended the loop.
    if (!tmpl.build || tmpl.length <= 0.f) {
        Log::Warning("Segment '", tmpl.name, "' has no builder or no length; skipped");
        return;
    }
    for (auto& t : m_Templates) {
        if (t.name == tmpl.name) {
            // Replacing in place keeps names unique and the template's position in the list
            // unchanged.
            t = std::move(tmpl);
            return;
        }
    }
    m_Templates.push_back(std::move(tmpl));
}

// The pointer leads into the registry's vector, so a later Add or Clear may invalidate it.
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
    // With no positive weight, every template is equally likely. Passing the size as the upper
    // bound relies on the integer Range excluding it.
    if (total <= 0.f) return &m_Templates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(m_Templates.size())))];
    // Weights 1 and 3 give a total of 4; a pick of 2.5 drops to 1.5 after the first and to -1.5
    // after the second, which is returned.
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
    // Another generator may have become Current since, and its reference must survive this one's
    // end.
    if (Current.Get() == this) Current.Reset();
}

Pool& SegmentGenerator::SegmentPool() {
    if (!m_Pool) {
        Pool& pool = Owner().AddComponent<Pool>();
        pool.poolName = Owner().Name() + " segments";
        pool.prewarmPerFrame = 2;
        m_Pool = pool;
    }
    return *m_Pool;
}

void SegmentGenerator::OnStart() {
    // The guard keeps a repeated start from resetting m_NextZ under segments already placed.
    // Templates registered after this point are added to the pool by Spawn, without prewarming.
    if (!m_Started) {
        m_Started = true;
        m_NextZ = startZ;
        Pool& pool = SegmentPool();
        for (const SegmentTemplate& t : registry.All()) pool.AddTemplate(t.name, t.build, prewarmPerTemplate);
        m_Weights.reserve(registry.All().size());
    }
    Fill();
}

int SegmentGenerator::SegmentsCreated() const { return m_Pool ? m_Pool->TotalBuilt() : 0; }

float SegmentGenerator::DifficultyAt(double distance) const {
    if (!levelDistances.empty()) {
        int passed = 0;
        // Counts the distances reached: with {500, 1200} and a start difficulty of 1, a distance
        // of 800 gives 2 and 1200 gives 3.
        for (float d : levelDistances) passed += distance >= static_cast<double>(d) ? 1 : 0;
        return startDifficulty + static_cast<float>(passed);
    }
    // No grading is set up, so the level is high enough to admit every template.
    if (difficultyStepDistance <= 0.f) return 1e9f;
    // Rises smoothly, not in steps: 2500 units at 1000 per level gives 3.5 from a start of 1.
    return startDifficulty + static_cast<float>(std::max(0.0, distance) / difficultyStepDistance);
}

const SegmentTemplate* SegmentGenerator::PickByDifficulty() {
    const auto& all = registry.All();
    if (all.empty()) return nullptr;
    // The level belongs to the place being filled, not to the followed object. With startZ 0,
    // m_NextZ at 600 after a shift of 2000 means a distance of 2600.
    float level = DifficultyAt(static_cast<double>(m_NextZ - startZ) + m_TotalShift);
    // A library with nothing as easy as the level starts at its easiest.
    float easiestLevel = 1e9f;
    for (const SegmentTemplate& t : all) {
        if (t.weight > 0.f) easiestLevel = std::min(easiestLevel, t.difficulty);
    }
    if (easiestLevel < 1e9f) level = std::max(level, easiestLevel);
    const bool graded = difficultyStepDistance > 0.f || !levelDistances.empty();
    float hardest = 0.f;
    for (const SegmentTemplate& t : all) {
        if (t.weight > 0.f) hardest = std::max(hardest, t.difficulty);
    }
    const float whole = std::floor(level);
    // Up to the hardest template a template's odds fall as 1 / (1 + levels
    // below); each level beyond raises that to a higher power.
    const float power = 1.f + sharpenPerLevel * std::max(0.f, whole - hardest);
    // At level 7 with a hardest difficulty of 5 and sharpenPerLevel 1, the power is 3 and top is
    // 5: a template of difficulty 3 keeps 1/27 of its weight. At level 4 the power is 1 and top is
    // 4, so difficulty 2 keeps 1/3.
    const float top = std::min(whole, hardest);
    Pool* pool = m_Pool.Get();
    // Two passes: first only templates with a parked instance, then any.
    for (int pass = 0; pass < 2; ++pass) {
        // Refilled in registry order, with a 0 for excluded templates, so that index i means the
        // same template in both lists.
        m_Weights.clear();
        float total = 0.f;
        for (const SegmentTemplate& t : all) {
            float w = 0.f;
            if (t.weight > 0.f && t.difficulty <= level + 1e-4f && (pass == 1 || !pool || pool->ParkedCount(t.name) > 0)) {
                // The hardest allowed level is likeliest; easier ones stay in the mix.
                w = graded ? t.weight / std::pow(1.f + std::max(0.f, top - t.difficulty), power) : t.weight;
            }
            m_Weights.push_back(w);
            total += w;
        }
        // In the first pass this moves on to templates that would need a new instance.
        if (total <= 0.f) continue;
        float pick = Random::Range(0.f, total);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (m_Weights[i] <= 0.f) continue;
            pick -= m_Weights[i];
            if (pick <= 0.f) return &all[i];
        }
        // Rounding can leave the pick just above 0 after the last subtraction; the last template
        // with a weight then takes it.
        for (std::size_t i = all.size(); i-- > 0;) {
            if (m_Weights[i] > 0.f) return &all[i];
        }
    }
    // Nothing at this level at all: the easiest template that may be picked
    // (weight 0 marks templates kept for the start sequence).
    const SegmentTemplate* easiest = nullptr;
    for (const SegmentTemplate& t : all) {
        if (t.weight > 0.f && (!easiest || t.difficulty < easiest->difficulty)) easiest = &t;
    }
    // If every weight is 0 the first template is used, so only an empty registry yields null.
    return easiest ? easiest : &all.front();
}

const SegmentTemplate* SegmentGenerator::NextTemplate() {
    while (m_StartIndex < startSequence.size()) {
        // The index moves on before the lookup, so an unregistered name is reported once and never
        // retried.
        const std::string& name = startSequence[m_StartIndex++];
        if (const SegmentTemplate* t = registry.Find(name)) return t;
        Log::Warning("Start segment '", name, "' is not registered; skipped");
    }
    return PickByDifficulty();
}

void SegmentGenerator::Spawn(const SegmentTemplate& tmpl) {
    Pool& pool = SegmentPool();
    if (!pool.HasTemplate(tmpl.name)) pool.AddTemplate(tmpl.name, tmpl.build);
    SceneObject* seg = pool.Spawn(tmpl.name, &Owner(), {0.f, 0.f, m_NextZ});
    // m_NextZ has not moved yet, so a failed placement leaves no gap and the next attempt targets
    // the same spot.
    if (!seg) return;
    // A reused instance may already carry the suffix. The size test must come first, since the
    // unsigned subtraction would wrap on a shorter name.
    if (seg->Name().size() < 7 || seg->Name().compare(seg->Name().size() - 7, 7, "(Clone)") != 0) {
        seg->SetName(tmpl.name + "(Clone)");
    }
    m_Segments.push_back({Ref<SceneObject>(seg), m_NextZ, tmpl.length});
    m_NextZ += tmpl.length;
    ++m_Built;
}

void SegmentGenerator::Fill() {
    if (!m_Started) return;
    const float followZ = follow ? follow->Position().z : 0.f;
    // Park passed segments first so the count stays bounded.
    std::size_t removed = 0;
    while (removed < m_Segments.size()) {
        const Live& s = m_Segments[removed];
        // The list is in Z order, so the first segment to keep ends the search. A segment from 0
        // to 200 with keepBehind 150 is parked once the followed object is beyond 350.
        if (s.startZ + s.length >= followZ - keepBehind) break;
        if (SceneObject* o = s.object.Get()) {
            // An object the pool does not take back is destroyed, so it cannot linger on the
            // track.
            if (!m_Pool || !m_Pool->Despawn(*o)) GetWorld().Destroy(*o);
        }
        ++removed;
    }
    m_Removed += static_cast<int>(removed);
    if (removed > 0) m_Segments.erase(m_Segments.begin(), m_Segments.begin() + static_cast<std::ptrdiff_t>(removed));

    // Bounds one call to 64 attempts, which also ends the loop when spawning keeps failing; the
    // next frame carries on.
    int guard = 0;
    while (m_NextZ < followZ + viewDistance && guard++ < 64) {
        const SegmentTemplate* t = NextTemplate();
        if (!t) break;
        Spawn(*t);
    }
}

void SegmentGenerator::ShiftOrigin(Vec3 delta) {
    // The walk only moves roots and placed segments, and the event is raised
    // after it, so a handler that creates objects cannot disturb the walk.
    Scene& scene = Owner().GetScene();
    // The generator's own root is left out because its segments are moved one by one below; moving
    // both would shift them twice.
    const SceneObject* own = &Owner().Root();
    // Roots far from the followed object (the scene's logic objects, left
    // where they were made) stay put: moving them on every shift would carry
    // them off by the total shift.
    const float reach = viewDistance + keepBehind + 200.f;
    const float followZ = follow ? follow->Position().z : 0.f;
    for (SceneObject* root : scene.Roots()) {
        if (root == own || root->IsDestroying() || root->GetComponent<OriginShiftExempt>()) continue;
        if (follow && std::fabs(root->Position().z - followZ) > reach) continue;
        root->SetLocalPosition(root->LocalPosition() - delta);
    }
    for (Live& s : m_Segments) {
        if (SceneObject* o = s.object.Get()) o->SetLocalPosition(o->LocalPosition() - delta);
        // The recorded starts and m_NextZ must follow the objects, or parking, entry events and
        // the next placement would be off by the shift.
        s.startZ -= delta.z;
    }
    m_NextZ -= delta.z;
    m_TotalShift += static_cast<double>(delta.z);
    OnOriginShift.Invoke(delta);
}

void SegmentGenerator::PlacedSegments(std::vector<SceneObject*>& out) const {
    // Appends to the caller's list without clearing it, and passes over segments whose object is
    // gone.
    for (const Live& s : m_Segments) {
        if (SceneObject* o = s.object.Get()) out.push_back(o);
    }
}

void SegmentGenerator::OnLateUpdate() {
    if (follow) {
        const float z = follow->Position().z;
        if (std::fabs(z) > originShiftDistance) {
            // Truncation works toward zero on both sides: with a step of 100, Z 2130 shifts by
            // 2100 and leaves 30, and -2130 shifts by -2100. A step larger than Z gives 0, and no
            // shift follows.
            const float dz = originShiftStep > 0.f ? std::trunc(z / originShiftStep) * originShiftStep : z;
            if (dz != 0.f) ShiftOrigin({0.f, 0.f, dz});
        }
    }
    Fill();
    if (!follow) return;
    // Read again because the shift may have moved the followed object.
    const float followZ = follow->Position().z;
    for (auto& s : m_Segments) {
        // The flag limits each placement to one event. After a long move several segments can be
        // entered in one frame, reported in track order.
        if (s.entered || followZ < s.startZ) continue;
        s.entered = true;
        if (SceneObject* o = s.object.Get()) OnSegmentEntered.Invoke(*o);
    }
}

}  // namespace engine
