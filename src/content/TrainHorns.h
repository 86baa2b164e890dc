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
    // Heard at full level over its whole range: the closeness makes the
    // swell. The music dips as it starts, so a far horn is heard at once.
    engine::LoopingSound horn{
        engine::SoundEvent{.clip = "TrainHorn", .volume = 0.8f, .duckDb = -4.f, .hearDistance = 700.f}};
    float hornRange = 700.f;  // world units ahead of the runner
    float farPitch = 0.85f;   // at the edge of the range ...
    float nearPitch = 1.15f;  // ... and at the runner
    float farLevel = 0.7f;    // of the horn's volume, at the edge of the range

    // Closeness 0 (at the edge of the range) .. 1 (at the runner) of a train
    // `ahead` world units in front; negative when out of range.
    float Closeness(float ahead) const;
    float PitchAt(float closeness) const { return farPitch + (nearPitch - farPitch) * closeness; }

protected:
    void OnUpdate() override;
    void OnDisable() override;
};

}  // namespace Tarnwick
