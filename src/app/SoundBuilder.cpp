#include "app/SceneBuilders.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "character/Character.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "run/RunMusic.h"
#include "screens/SaveMe.h"
#include "sound/AudioListener.h"
#include "sound/ReviveTension.h"
#include "sound/SoundVolumeManager.h"
#include "uikit/UIView.h"

namespace Tarnwick {

void BuildSound(ScenePieces& scene) {
    scene.controller->AddComponent<SoundVolumeManager>();
    scene.controller->AddComponent<RunMusic>();
    scene.cameras->AddComponent<AudioListener>();
    // The offer's screen is built after the sound, so it is found on first
    // need and kept. The tension starts as the offer comes in (its timer
    // is full then) and ends as it leaves.
    ReviveTension& tension = scene.controller->AddComponent<ReviveTension>();
    tension.offerTimer = [offer = engine::Ref<SaveMe>()]() mutable -> float {
        const GameUIManager* ui = GameUIManager::Get.Get();
        const UIView* view = ui ? ui->saveMeView.Get() : nullptr;
        if (!view || (view->VisibilityState != VisibilityState::Visible && view->VisibilityState != VisibilityState::Showing)) {
            return -1.f;
        }
        // Nothing to count down while a run is on (an offer that comes up
        // over a revived run only waits to be hidden).
        if (const GameController* game = GameController::Get.Get(); game && game->InGame) return -1.f;
        if (!offer) offer = view->Owner().GetComponent<SaveMe>();
        return offer ? offer->Fill() : -1.f;
    };
    tension.offerComing = [] {
        const GameController* game = GameController::Get.Get();
        const Character* runner = Character::main.Get();
        const GameUIManager* ui = GameUIManager::Get.Get();
        return game && runner && ui && runner->isDead && game->GameEnd && !game->InGame &&
               ui->VisibleView() == ui->GameplayView.Get();
    };
}

}  // namespace Tarnwick
