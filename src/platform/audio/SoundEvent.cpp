/*
 * Hands the event to the shared AudioSystem; the pointer PlayAt passes is valid only during that
 * call.
 */
#include "platform/audio/SoundEvent.h"

#include "platform/audio/AudioSystem.h"

namespace engine {

void SoundEvent::Play() const { AudioSystem::Get().Play(*this); }

void SoundEvent::Play(float pitchScale) const { AudioSystem::Get().Play(*this, pitchScale); }

void SoundEvent::PlayAt(Vec3 position) const { AudioSystem::Get().Play(*this, 1.f, &position); }

}  // namespace engine
