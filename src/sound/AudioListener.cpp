#include "sound/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraSystem.h"

namespace Tarnwick {

void AudioListener::OnLateUpdate() {
    // The camera system settles after late updates, so this is last frame's
    // pose: a frame of lag no ear can hear.
    engine::AudioSystem::Get().SetListener(engine::CameraSystem::Of(GetWorld()).Output().FinalPosition());
}

}  // namespace Tarnwick
