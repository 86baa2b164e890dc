/*
 * Scans the active trains each frame and drives one looping sound from the closest one in range,
 * or sets its level to zero when no run is on, time is stopped or no train qualifies.
 */
#include "content/TrainHorns.h"

#include "character/Character.h"
#include "content/MovingTrain.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "run/GameController.h"

namespace Tarnwick {

float TrainHorns::Closeness(float ahead) const {
    // A train level with the runner's front still counts as there.
    if (ahead < -20.f || ahead > hornRange || hornRange <= 0.f) return -1.f;
    // At a range of 700, a train 350 ahead gives 0.5; one 10 behind gives about 1.01, clamped to
    // 1.
    return std::clamp(1.f - ahead / hornRange, 0.f, 1.f);
}

void TrainHorns::OnUpdate() {
    const Character* runner = Character::main.Get();
    const GameController* game = GameController::Get.Get();
    float best = -1.f;
    engine::Vec3 at{0.f};
    if (runner && game && game->InGame && engine::Time::TimeScale() > 0.f) {
        const float runnerZ = runner->Owner().Position().z;
        for (const engine::Ref<MovingTrain>& ref : MovingTrain::activeTrains) {
            const MovingTrain* t = ref.Get();
            if (!t || !t->IsActiveAndEnabled() || !t->train) continue;
            const engine::Collider* c = t->TrainBody();
            // The collider's low z face is the train's near end; without a collider its position
            // stands in.
            const float nearZ = c ? c->Bounds().min().z : t->train->Position().z;
            const float closeness = Closeness(nearZ - runnerZ);
            if (closeness > best) {
                best = closeness;
                at = t->train->Position();
                at.z = nearZ;
            }
        }
    }
    if (best >= 0.f) {
        // At closeness 0.5 the default level is 0.7 + 0.3 * 0.25 = 0.775.
        horn.Set(farLevel + (1.f - farLevel) * best * best, PitchAt(best), &at);
    } else {
        horn.Set(0.f);
    }
    // Unscaled time keeps the fade moving while the time scale is zero.
    horn.Update(GetWorld().GetTime().unscaledDeltaTime);
}

void TrainHorns::OnDisable() { horn.Stop(); }

}  // namespace Tarnwick
