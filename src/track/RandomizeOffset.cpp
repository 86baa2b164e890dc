/*
 * Draws one of three slots for the object's local X. A barred lane's slot holds the current X, so
 * with only left allowed the object moves to -20 or stays.
 */
#include "track/RandomizeOffset.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace Tarnwick {

float RandomizeOffset::array[3] = {-20.f, 0.f, 20.f};

void RandomizeOffset::ChooseRandomOffset() {
    if (!randomOffsets.left && !randomOffsets.mid && !randomOffsets.right) return;
    engine::Vec3 p = Owner().LocalPosition();
    array[0] = randomOffsets.left ? -20.f : p.x;
    array[1] = randomOffsets.mid ? 0.f : p.x;
    array[2] = randomOffsets.right ? 20.f : p.x;
    p.x = array[engine::Random::Range(0, 3)];
    Owner().SetLocalPosition(p);
}

}  // namespace Tarnwick
