#include "track/ObjectOffset.h"

#include "platform/core/SceneObject.h"

namespace Tarnwick {

engine::Ref<ObjectOffset> ObjectOffset::Get;

void ObjectOffset::OnCreate() { Get = this; }

void ObjectOffset::OnDestroy() {
    if (Get.Get() == this) Get.Reset();
}

void ObjectOffset::OnStart() {
    if (backgroundTr) InitialBgPos = backgroundTr->Position();
}

void ObjectOffset::SetupBackgroundPosition() {
    if (!playerTr || !backgroundTr) return;
    backgroundTr->SetPosition({InitialBgPos.x, InitialBgPos.y, playerTr->Position().z + OffsetZ});
}

}  // namespace Tarnwick
