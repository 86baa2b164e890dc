#pragma once
// The horn of the nearest oncoming train: it sounds once the train is within
// `hornRange` ahead of the runner, from where the train is, and grows louder
// and higher as the train nears (a player hears which lane to leave before
// seeing it), then fades once the train has gone by.

#include "platform/audio/LoopingSound.h"
#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"

namespace Tarnwick {

class TrainHorns : public engine::Component {
public:
    engine::LoopingSound horn{engine::SoundEvent{"TrainHorn", 0.5f}};
    float hornRange = 700.f;  // world units ahead of the runner
    float farPitch = 0.85f;   // at the edge of the range ...
    float nearPitch = 1.15f;  // ... and at the runner
    float farLevel = 0.3f;    // of the horn's volume, before distance

    // Closeness 0 (at the edge of the range) .. 1 (at the runner) of a train
    // `ahead` world units in front; negative when out of range.
    float Closeness(float ahead) const;
    float PitchAt(float closeness) const { return farPitch + (nearPitch - farPitch) * closeness; }

protected:
    void OnUpdate() override;
    void OnDisable() override;
};

}  // namespace Tarnwick
