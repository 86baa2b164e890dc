#include "app/GameScene.h"

#include "app/SceneBuilders.h"
#include "input/PointerInputComposite.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"

namespace Tarnwick {

namespace {
// Starts the run in the first frame while there is no main menu to press,
// the way the start button does: the gameplay HUD replaces the menu.
class RunStarter : public engine::Component {
protected:
    void OnStart() override {
        if (!GameController::Get || GameController::Get->InGame) return;
        if (GameUIManager::Get) GameUIManager::Get->ShowUI();
        GameController::Get->StartGame(true);
    }
};
}  // namespace

void BuildGameScene(engine::World& world, const GameSceneOptions& options) {
    ScenePieces scene{world};
    BuildRunController(scene);
    BuildRunner(scene);
    BuildTrack(scene);
    BuildCameras(scene);
    BuildSound(scene);
    BuildInterface(scene);
    BuildPowerUps(scene);
    BuildInput(scene);
    if (options.startRunAtOnce) world.CreateObject("RunStarter").AddComponent<RunStarter>();
}

void RegisterScenes(engine::World& world, const GameSceneOptions& options) {
    PointerInputComposite::Register();
    world.RegisterScene("Game", [options](engine::World& w) { BuildGameScene(w, options); });
}

void LoadGameScene(engine::World& world, const GameSceneOptions& options) {
    RegisterScenes(world, options);
    world.LoadSceneNow("Game");
}

}  // namespace Tarnwick
