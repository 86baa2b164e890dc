#include "run/GameScene.h"

#include <nlohmann/json.hpp>

#include "art/Art.h"
#include "art/SunFollowsView.h"
#include "character/CameraShake.h"
#include "character/InfiniteRunnerCamera.h"
#include "character/Character.h"
#include "input/InputScene.h"
#include "input/PointerInputComposite.h"
#include "platform/backend/headless/Script.h"
#include "platform/backend/headless/ScriptInput.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/SignalAnimator.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "run/GameSettings.h"
#include "run/GameUIManager.h"
#include "persistence/WorldFloat.h"
#include "screens/DisplayScore.h"
#include "sound/AudioListener.h"
#include "sound/SoundVolumeManager.h"
#include "track/ObjectOffset.h"
#include "track/TrackSegments.h"

namespace Tarnwick {

using engine::SceneObject;
using engine::Vec3;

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

engine::VirtualCamera& MakeCamera(engine::World& world, SceneObject& parent, const char* name, Vec3 position,
                                  Vec3 lookAt) {
    auto& obj = world.CreateObject(name, &parent);
    obj.SetPosition(position);
    obj.SetRotation(engine::LookRotation(lookAt - position));
    return obj.AddComponent<engine::VirtualCamera>();
}

WorldFloat& MakeVariable(engine::World& world, SceneObject& parent, const char* name, float maxValue) {
    auto& v = world.CreateObject(name, &parent).AddComponent<WorldFloat>();
    v.variableName = name;
    v.currentValue = 0.f;
    v.minValue = 0.f;
    v.maxValue = maxValue;
    v.save = true;
    return v;
}

engine::UITextLabel& MakeLabel(engine::World& world, SceneObject& parent, const char* name) {
    return world.CreateObject(name, &parent).AddComponent<engine::UITextLabel>();
}
}  // namespace

void BuildGameScene(engine::World& world, const GameSceneOptions& options) {
    // The run controller and its statics.
    auto& controllerObj = world.CreateObject("GameController");
    controllerObj.SetTag(engine::Tags::GameController);
    auto& game = controllerObj.AddComponent<GameController>();
    controllerObj.AddComponent<GameSettings>();
    controllerObj.AddComponent<SoundVolumeManager>();
    auto& bend = controllerObj.AddComponent<engine::CurvedWorldController>();
    game.bendController = bend;

    // The persistent numbers of the game.
    auto& variables = world.CreateObject("WorldVariables", &controllerObj);
    auto& coins = MakeVariable(world, variables, "Coins", 1e9f);
    game.Keys = MakeVariable(world, variables, "Keys", 1e6f);
    game.BestScore = MakeVariable(world, variables, "BestScore", 1e9f);

    // The runner: capsule mover, motor, visual, drop shadow.
    auto& runnerObj = world.CreateObject("Runner");
    runnerObj.SetTag(engine::Tags::Player);
    runnerObj.SetLayer(engine::Layers::Player);
    auto& mover = runnerObj.AddComponent<engine::CharacterController>();
    mover.height = 9.f;
    mover.radius = 2.5f;
    mover.center = {0.f, 4.5f, 0.f};
    mover.skinWidth = 0.08f;
    auto& runner = runnerObj.AddComponent<Character>();
    runner.WorldFloatCoins = coins;
    runner.XValue = kLaneX;
    // A lane change should take about a quarter second, not a second.
    runner.DodgeTime = 0.08f;
    runner.dropShadowMask = engine::Layers::Bit(engine::Layers::Ground);
    runner.GroundMask = engine::Layers::Bit(engine::Layers::Ground);
    runner.CollideMask = engine::Layers::Bit(engine::Layers::Obstacle) | engine::Layers::Bit(engine::Layers::Coin) |
                         engine::Layers::Bit(engine::Layers::Train);
    runner.CoinsMask = engine::Layers::Bit(engine::Layers::Coin);
    runner.BlastMask = engine::Layers::Bit(engine::Layers::Obstacle) | engine::Layers::Bit(engine::Layers::Train);
    auto& capsule = world.CreateObject("Capsule", &runnerObj);
    capsule.SetLocalPosition(mover.center);
    runner.CapsuleGO = capsule;
    runner.SpriteEngine = Art::BuildRunner(capsule);
    auto& stunned = world.CreateObject("Stunned", &runnerObj);
    stunned.SetLocalPosition({0.f, 11.f, 0.f});
    runner.StunnedParticle = stunned;
    auto& shadow = world.CreateObject("DropShadow");
    Art::BuildDropShadow(shadow);
    runner.DropShadow = shadow;
    game.characterController = runner;

    // The endless track.
    auto& trackObj = world.CreateObject("Track");
    auto& generator = trackObj.AddComponent<engine::SegmentGenerator>();
    RegisterPlainSegments(generator.registry);
    generator.startSequence = {"Plain Track", "Plain Track", "Plain Track"};
    // The runner starts mid-track: the menu camera looks back past it.
    generator.startZ = -400.f;
    generator.keepBehind = 450.f;
    generator.follow = runnerObj;
    // Shifts of a whole, even number of meters: meters round the same way
    // after a shift as before it, so no shift costs the score a fraction.
    generator.originShiftStep = 2.f * game.distancePerMeter;

    // The far background, kept ahead of the runner.
    auto& background = world.CreateObject("Background");
    background.SetPosition({0.f, 0.f, 900.f});
    Art::BuildSkyline(background);
    auto& offset = controllerObj.AddComponent<ObjectOffset>();
    offset.playerTr = runnerObj;
    offset.backgroundTr = background;
    offset.OffsetZ = 900.f;

    // Cameras: moved by the runner on origin shifts, never by the shift itself.
    auto& cameras = world.CreateObject("Cameras");
    cameras.AddComponent<engine::OriginShiftExempt>();
    cameras.AddComponent<CameraShake>();
    cameras.AddComponent<AudioListener>();
    cameras.AddComponent<SunFollowsView>();
    // Menu: the runner seen from ahead and to its left, the track behind it.
    game.VirtualCameraMenu = MakeCamera(world, cameras, "CM Menu", {-14.f, 10.f, 30.f}, {0.f, 6.f, 0.f});
    game.VirtualCameraGameplay = MakeCamera(world, cameras, "CM Gameplay", {0.f, 24.f, -44.f}, {0.f, 6.f, 40.f});
    game.VirtualCameraGameplayTunnel =
        MakeCamera(world, cameras, "CM Gameplay Tunnel", {0.f, 15.f, -30.f}, {0.f, 6.f, 40.f});
    // Shop: face to face, close enough to judge a skin.
    game.VirtualCameraShopCharacter = MakeCamera(world, cameras, "CM Shop", {0.f, 7.f, 20.f}, {0.f, 5.f, 0.f});
    SetupGameplayCamera(*game.VirtualCameraGameplay);
    SetupGameplayCamera(*game.VirtualCameraGameplayTunnel).m_Offset = {0.f, 15.f, -30.f};

    // Interface: views are switched on and off by the UI manager.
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
    auto& pauseButton = world.CreateObject("PauseButton", &gameplayView);
    game.PauseButton = pauseButton;
    auto& scoreLabel = MakeLabel(world, gameplayView, "Score");
    auto& scoreDigits = scoreLabel.Owner().AddComponent<DisplayScore>();
    scoreDigits.label = scoreLabel;
    game.labelScore = scoreDigits;
    auto& coinsLabel = MakeLabel(world, gameplayView, "Coins");
    auto& coinDigits = coinsLabel.Owner().AddComponent<DisplayScore>();
    coinDigits.label = coinsLabel;
    game.labelCoins = coinDigits;
    game.LabelActiveSegment = MakeLabel(world, gameplayView, "ActiveSegment");
    game.LabelSegmentCount = MakeLabel(world, gameplayView, "SegmentCount");
    game.LabelHighScoreValue = MakeLabel(world, gameOverView, "HighScoreValue");

    auto& inputRoot = world.CreateObject("Input");
    BuildInputObjects(inputRoot, game, runner);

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

void RegisterScriptEvents() {
    engine::RegisterScriptInput();
    // The loader has checked "command" against these four, so the handler
    // sees nothing else.
    const std::vector<engine::Script::Field> fields = {
        {"command", engine::Script::FieldKind::Text, true, {"left", "right", "up", "down"}}};
    engine::Script::RegisterEvent("command", fields, [](const nlohmann::json& e) {
        Character* runner = Character::main.Get();
        if (!runner) return;
        const auto& command = e["command"].get_ref<const std::string&>();
        if (command == "left") runner->MoveLeft = true;
        else if (command == "right") runner->MoveRight = true;
        else if (command == "up") runner->MoveUp = true;
        else if (command == "down") runner->MoveDown = true;
    });
}

}  // namespace Tarnwick
