#pragma once
// The builders of the game scene "Game", one per part, called in this order
// by BuildGameScene. Each adds its objects to the world and fills in what the
// later ones need in `ScenePieces`.

#include <functional>

#include "platform/core/Math.h"

namespace engine {
class SceneObject;
class SignalAnimator;
class UITextLabel;
struct Place;
class World;
}  // namespace engine

namespace Tarnwick {

class Character;
class UIView;
class GameController;
class SkinSelect;
class Turntable;
class UIButton;
class UIView;
class WorldFloat;

struct ScenePieces {
    engine::World& world;
    GameController* game = nullptr;
    engine::SceneObject* controller = nullptr;  // the run controller's object
    WorldFloat* coins = nullptr;
    Character* runner = nullptr;
    engine::SceneObject* cameras = nullptr;  // the root of the virtual cameras
    engine::SceneObject* hud = nullptr;      // the gameplay view
    UIView* hudView = nullptr;               // its view component
    engine::Vec2 hudBadgesAt{20.f, -124.f};  // power-up badges' top left in the HUD, under the pause button
    SkinSelect* skins = nullptr;             // the skin holder under the runner
    Turntable* turntable = nullptr;          // turns the holder while the skins view is up
};

// The run controller, its settings, the world bend and the saved numbers.
void BuildRunController(ScenePieces& scene);
// The runner: capsule mover, motor, visual, stun marker and drop shadow.
void BuildRunner(ScenePieces& scene);
// The endless track and the far background kept ahead of the runner.
void BuildTrack(ScenePieces& scene);
// Menu, gameplay, tunnel and shop cameras, the shake and the sun.
void BuildCameras(ScenePieces& scene);
// Volumes and the listener at the rendering camera.
void BuildSound(ScenePieces& scene);
// The views the UI manager switches and the gameplay HUD.
void BuildInterface(ScenePieces& scene);
// The screens the UI manager routes between (menu, settings, quit, pause,
// revive offer, game over, banner, reward, shop, skins) and the toasts;
// called by BuildInterface.
class GameUIManager;
void BuildScreens(ScenePieces& scene, engine::SceneObject& ui, GameUIManager& manager);
// The runner's stun marker, stumble flash and revival blast, the power-up
// carrier with what each power-up shows, and the HUD badges.
void BuildPowerUps(ScenePieces& scene);
// The skin holder with one model per catalogue skin, on its turntable under
// `capsule`; returns the animator of the first skin.
engine::SignalAnimator& BuildRunnerSkins(ScenePieces& scene, engine::SceneObject& capsule);
// Fills `view` with the skin shop; `close` returns to the main menu.
void BuildSkinsView(ScenePieces& scene, UIView& view, std::function<void()> close);
// The five upgrade levels the power-ups read ("JetpackUpgrade", ...).
void BuildUpgradeLevels(ScenePieces& scene);
// Fills `view` with the upgrade shop; `close` returns to the main menu.
void BuildShopView(ScenePieces& scene, UIView& view, std::function<void()> close);
// Makes `button` the free-keys button (three rewarded videos an hour).
void BuildDailyRewardButton(UIButton& button);
// Fills `view` with the reward celebration; `hideMenus` routes to it,
// `showMenus` back to the main menu.
void BuildRewardView(ScenePieces& scene, UIView& view, std::function<void()> hideMenus, std::function<void()> showMenus);
// A coin total on a dark pill: returns its number label.
engine::UITextLabel& CoinCounter(engine::SceneObject& parent, const engine::Place& place);
// Pointer gestures, swipe commands and the "Move" action; the gesture and
// swipe objects stay off until the run starts.
void BuildInput(ScenePieces& scene);

}  // namespace Tarnwick
