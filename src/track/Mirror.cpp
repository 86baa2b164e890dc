/*
 * Multiplies every child's local X by one random sign, so the group keeps its layout.
 */
#include "track/Mirror.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace Tarnwick {

void Mirror::CaptureChildren() {
    if (children.empty()) children.assign(Owner().Children().begin(), Owner().Children().end());
}

void Mirror::OnActivate() {
    const float s = static_cast<float>(engine::Random::Range(0, 2) * 2 - 1);
    CaptureChildren();
    for (const engine::Ref<engine::SceneObject>& ref : children) {
        engine::SceneObject* child = ref.Get();
        if (!child) continue;
        engine::Vec3 p = child->LocalPosition();
        // Works on the current position, so a second flip undoes the first: 2, -2, 2.
        p.x *= s;
        child->SetLocalPosition(p);
    }
}

}  // namespace Tarnwick
