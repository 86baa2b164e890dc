/*
 * Adds the sound components to objects that already exist, so the scene's controller and cameras
 * must be built before BuildSound runs.
 */
#include "app/SceneBuilders.h"
#include "platform/core/SceneObject.h"
#include "sound/AudioListener.h"
#include "run/RunMusic.h"
#include "sound/SoundVolumeManager.h"

namespace Tarnwick {

void BuildSound(ScenePieces& scene) {
    scene.controller->AddComponent<SoundVolumeManager>();
    scene.controller->AddComponent<RunMusic>();
    scene.cameras->AddComponent<AudioListener>();
}

}  // namespace Tarnwick
