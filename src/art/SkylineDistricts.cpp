#include "art/SkylineDistricts.h"

#include <algorithm>
#include <cmath>

#include "art/ArtPalette.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/levelgen/SegmentGenerator.h"

namespace Tarnwick::Art {

void SkylineDistricts::OnStart() {
    // A run starts downtown, near scene and all, whatever the last run reached.
    ApplyDistrictColours(m_Current);
    for (int i = 0; i < static_cast<int>(districts.size()); ++i) Place(i, i == m_Current ? 0.f : sinkDepth, i == m_Current);
}

void SkylineDistricts::Place(int index, float depth, bool active) {
    engine::SceneObject* d = districts[static_cast<std::size_t>(index)].Get();
    // A district that no longer exists is skipped; the others still change.
    if (!d) return;
    if (d->ActiveSelf() != active) d->SetActive(active);
    engine::Vec3 p = d->LocalPosition();
    p.y = -depth;
    d->SetLocalPosition(p);
}

namespace {
// The world Z of `o`. The skyline hangs under the background, which moves
// every frame, so its cached transform is stale each frame; while the chain
// of parents only translates (as it does), their Z values add up to the same
// value the full transform would give, without rebuilding two matrices.
bool OnlyTranslates(const engine::SceneObject& o) {
    return o.LocalRotation() == engine::Quat(1.f, 0.f, 0.f, 0.f) && o.LocalScale() == engine::Vec3(1.f);
}

float WorldZ(const engine::SceneObject& o) {
    const engine::SceneObject* parent = o.Parent();
    if (!parent) return o.LocalPosition().z;
    for (const engine::SceneObject* p = parent; p; p = p->Parent()) {
        if (!OnlyTranslates(*p)) return o.Position().z;
    }
    return WorldZ(*parent) + o.LocalPosition().z;
}
}  // namespace

void SkylineDistricts::OnUpdate() {
    const int count = static_cast<int>(districts.size());
    if (count < 2 || districtLength <= 0.f) return;
    const engine::SegmentGenerator* generator = engine::SegmentGenerator::Current.Get();
    // Track distance: the floating origin's shifts added back.
    const double distance = static_cast<double>(WorldZ(Owner())) + (generator ? generator->TotalShift() : 0.f);
    const int due = static_cast<int>(std::fmod(std::max(0.0, std::floor(distance / districtLength)), count));
    if (m_Leaving < 0 && due != m_Current) {
        m_Leaving = m_Current;
        m_Current = due;
        m_Change = 0.f;
    }
    if (m_Leaving < 0) return;
    m_Change = std::min(1.f, m_Change + engine::Time::DeltaTime() / std::max(changeTime, 0.01f));
    // The old one goes down first, the new one comes up after it: never two cities at once.
    const float down = std::clamp(m_Change * 2.f, 0.f, 1.f);
    const float up = std::clamp(m_Change * 2.f - 1.f, 0.f, 1.f);
    auto ease = [](float t) { return t * t * (3.f - 2.f * t); };
    Place(m_Leaving, sinkDepth * ease(down), down < 1.f);
    // The walls, fields and houses change while no city stands on the horizon.
    if (down >= 1.f) ApplyDistrictColours(m_Current);
    Place(m_Current, sinkDepth * (1.f - ease(up)), up > 0.f);
    if (m_Change >= 1.f) m_Leaving = -1;
}

}  // namespace Tarnwick::Art
