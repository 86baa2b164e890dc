#include "platform/audio/SoundEvent.h"

namespace engine {

void SoundEvent::Play() const {}
void SoundEvent::Play(float) const {}
void SoundEvent::PlayAt(Vec3) const {}

}  // namespace engine
