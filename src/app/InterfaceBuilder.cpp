#include "app/SceneBuilders.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "screens/DisplayScore.h"
#include "screens/ScoreFeed.h"
#include "screens/SegmentLabels.h"

namespace Tarnwick {

namespace {
engine::UITextLabel& MakeLabel(engine::World& world, engine::SceneObject& parent, const char* name) {
    return world.CreateObject(name, &parent).AddComponent<engine::UITextLabel>();
}

DisplayScore& MakeDigits(engine::World& world, engine::SceneObject& parent, const char* name) {
    auto& label = MakeLabel(world, parent, name);
    auto& digits = label.Owner().AddComponent<DisplayScore>();
    digits.label = label;
    return digits;
}
}  // namespace

void BuildInterface(ScenePieces& scene) {
    engine::World& world = scene.world;
    GameController& game = *scene.game;
    auto& ui = world.CreateObject("UI");
    auto& uiManager = ui.AddComponent<GameUIManager>();
    auto& mainMenu = world.CreateObject("MainMenuView", &ui);
    auto& gameplayView = world.CreateObject("GameplayView", &ui);
    auto& pauseView = world.CreateObject("PauseView", &ui);
    auto& saveMeView = world.CreateObject("SaveMeView", &ui);
    auto& gameOverView = world.CreateObject("GameOverView", &ui);
    uiManager.MainMenuView = mainMenu;
    uiManager.GameplayView = gameplayView;
    uiManager.PauseView = pauseView;
    uiManager.SaveMeView = saveMeView;
    uiManager.GameOverView = gameOverView;
    scene.hud = &gameplayView;

    game.PauseButton = world.CreateObject("PauseButton", &gameplayView);
    auto& score = MakeDigits(world, gameplayView, "Score");
    score.Owner().AddComponent<ScoreFeed>();
    MakeDigits(world, gameplayView, "Coins").Owner().AddComponent<ScoreFeed>().coins = true;
    auto& segmentLabels = ui.AddComponent<SegmentLabels>();
    segmentLabels.activeSegment = MakeLabel(world, gameplayView, "ActiveSegment");
    segmentLabels.segmentCount = MakeLabel(world, gameplayView, "SegmentCount");
    game.LabelHighScoreValue = MakeLabel(world, gameOverView, "HighScoreValue");
}

}  // namespace Tarnwick
