#include "app/GameScene.h"

#include "app/SceneBuilders.h"

#include <memory>

#include "input/PointerInputComposite.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "run/GameController.h"
#include "platform/services/Advertising.h"
#include "platform/ui/SceneTransition.h"
#include "run/GameUIManager.h"
#include "screens/AdsDisplayer.h"
#include "screens/SponsorCard.h"

namespace Tarnwick {

namespace {
// Starts the run in the first frame while there is no main menu to press,
// the way the start button does: the gameplay HUD replaces the menu.
class RunStarter : public engine::Component {
protected:
    void OnStart() override {
        if (GameUIManager::Get) GameUIManager::Get->MainMenuViewOnClickStartGame();
        else if (GameController::Get && !GameController::Get->InGame) GameController::Get->StartGame(true);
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
    // What lives across scene loads: the advertising stand-in and its card,
    // the interstitial pacing, the scene fade.
    engine::Advertising::Initialize(world, "pibbet-sponsor", static_cast<engine::Advertising::Mode>(options.ads));
    SponsorCard::Install(world);
    AdsDisplayer::Setup(world);
    engine::SceneTransition::Instance(world);
    // A run started at once is the first one only: leaving it reloads
    // "Game" into the main menu, as the restart and home buttons promise.
    auto first = std::make_shared<bool>(true);
    world.RegisterScene("Game", [options, first](engine::World& w) {
        GameSceneOptions now = options;
        now.startRunAtOnce = options.startRunAtOnce && *first;
        *first = false;
        BuildGameScene(w, now);
    });
}

void LoadGameScene(engine::World& world, const GameSceneOptions& options) {
    RegisterScenes(world, options);
    world.LoadSceneNow("Game");
}

}  // namespace Tarnwick
