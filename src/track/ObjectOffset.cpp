#include "track/ObjectOffset.h"

#include "platform/core/SceneObject.h"
#include "platform/levelgen/SegmentGenerator.h"

namespace Tarnwick {

engine::Ref<ObjectOffset> ObjectOffset::Get;

void ObjectOffset::OnCreate() { Get = this; }

void ObjectOffset::OnDestroy() {
    if (Get.Get() == this) Get.Reset();
}

void ObjectOffset::OnStart() {
    if (backgroundTr) InitialBgPos = backgroundTr->Position();
}

// The shift moves the background with the rest of the world; placing it again
// keeps it right even where a scene exempts it from the shift.
void ObjectOffset::OnEnable() {
    m_ShiftSub = engine::SegmentGenerator::OnOriginShift.Subscribe([this](engine::Vec3) { SetupBackgroundPosition(); });
}

void ObjectOffset::OnDisable() { m_ShiftSub.Reset(); }

void ObjectOffset::OnLateUpdate() { SetupBackgroundPosition(); }

void ObjectOffset::SetupBackgroundPosition() {
    if (!playerTr || !backgroundTr) return;
    backgroundTr->SetPosition({InitialBgPos.x, InitialBgPos.y, playerTr->Position().z + OffsetZ});
}

}  // namespace Tarnwick
