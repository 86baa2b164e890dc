/*
 * Builds the game's interface under one "UI" object: the gameplay HUD, the other screens and the
 * toast layer. BuildInterface adds the GameUIManager, has BuildHud lay out the HUD, then hands the
 * manager the views and the message callback it works with. BuildHud leaves its results in the
 * shared ScenePieces: the HUD object, its view and the spot for the power-up badges. BuildPowerUps
 * reads two of them, so it has to run after this builder.
 */
#include "app/SceneBuilders.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "screens/DigitRow.h"
#include "screens/DisplayScore.h"
#include "screens/ScoreFeed.h"
#include "screens/ToastManager.h"
#include "screens/SegmentLabels.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

using engine::Place;
using engine::Vec2;

namespace {
// The gameplay HUD: pause at the top left, the score at the top right with
// the coin count under it, power-up badges down the left edge.
void BuildHud(ScenePieces& scene, engine::SceneObject& ui, GameController& game) {
    const bool tv = engine::Application::Get().tvDevice;
    // On a TV everything stays inside a 5 % safe margin of 1280x720.
    const Vec2 margin = tv ? Vec2(64.f, 36.f) : Vec2(20.f, 20.f);

    UIView& view = UIKit::View(scene.world, "GameplayView", 0, &ui);
    engine::SceneObject& hud = view.Owner();
    // The HUD is switched at once; only a TV shows the reticle on its button.
    view.ShowFade.Enable = view.ShowScale.Enable = view.HideFade.Enable = false;
    view.IgnoreSelectableSearch = !tv;
    scene.hud = &hud;
    // The 104 is the pause button's height of 84 plus a gap of 20. With the 20 margin the badges
    // start at (20, -124), on a TV at (64, -140).
    scene.hudBadgesAt = Vec2(margin.x, -margin.y - 104.f);

    UIButton& pause = UIKit::IconButton(hud, "PauseButton", Place::At({0.f, 1.f}, {margin.x, -margin.y}, {84.f, 84.f}),
                                        "pause");
    pause.BindClick([] {
        // The manager is looked up at each press, so the handler holds no reference to it and a
        // press without one does nothing.
        if (GameUIManager::Get) GameUIManager::Get->HudViewOnClickPause();
    });
    game.PauseButton = pause.Owner();
    scene.hudView = &view;

    DisplayScore& score = UIKit::DigitRow(hud, "Score", Place::At({1.f, 1.f}, {-margin.x, -margin.y}, {240.f, 72.f}), 58.f);
    score.Owner().AddComponent<ScoreFeed>();

    // The offset of 80 is the score row's height of 72 plus a gap of 8.
    engine::SceneObject& coinsRow =
        engine::UIBuild::Rect(hud, "CoinsRow", Place::At({1.f, 1.f}, {-margin.x, -margin.y - 80.f}, {240.f, 52.f}));
    DisplayScore& coins = UIKit::DigitRow(coinsRow, "Coins", Place::Fill(), 40.f);
    coins.Owner().AddComponent<ScoreFeed>().coins = true;
    // The icon is placed once, left of the space that MinDisplay digits take, measured from the
    // row's right edge.
    const float rowWidth = coins.digitSpacing * static_cast<float>(coins.MinDisplay);
    UIKit::Icon(coinsRow, "CoinIcon", Place::At({1.f, 0.5f}, {-rowWidth - 10.f, 0.f}, {44.f, 44.f}), "coin",
                UIKit::Palette::Gold);

    auto& segmentLabels = ui.AddComponent<SegmentLabels>();
    auto devLabel = [&](const char* name, float y) -> engine::UITextLabel& {
        engine::UITextLabel& l = engine::UIBuild::Label(hud, name, Place::At({0.f, 0.f}, {margin.x, margin.y + y}, {400.f, 28.f}),
                                                        "", UIKit::kSmall, engine::FontFace::Regular);
        l.alignment = engine::UITextLabel::HAlign::Left;
        l.outlineWidth = 1.5f;
        l.outlineColor = UIKit::Palette::Outline;
        return l;
    };
    segmentLabels.activeSegment = devLabel("ActiveSegment", 30.f);
    segmentLabels.segmentCount = devLabel("SegmentCount", 0.f);
}
}  // namespace

// The run controller must be built already, because scene.game is dereferenced here.
void BuildInterface(ScenePieces& scene) {
    engine::World& world = scene.world;
    GameController& game = *scene.game;
    UIKit::RegisterReticle();
    auto& ui = world.CreateObject("UI");
    UIKit::EnsureEventSystem(world);
    auto& uiManager = ui.AddComponent<GameUIManager>();
    // This sets scene.hudView, which the next line dereferences, so the two cannot swap.
    BuildHud(scene, ui, game);
    uiManager.GameplayView = *scene.hudView;
    BuildScreens(scene, ui, uiManager);

    // Toasts over everything, low in the screen, above the thumbs' reach.
    UIView& toastView = UIKit::View(world, "ToastView", 50, &ui);
    toastView.IgnoreSelectableSearch = true;
    engine::SceneObject& toastObj = toastView.Owner();
    UIKit::Panel(toastObj, "Back", Place::At({0.5f, 0.f}, {0.f, 140.f}, {460.f, 84.f}));
    // The text is 30 narrower than its panel, which leaves 15 free on each side when a long
    // message wraps.
    engine::UITextLabel& toastText = engine::UIBuild::Label(
        toastObj, "Text", Place::At({0.5f, 0.f}, {0.f, 140.f}, {430.f, 76.f}), "", UIKit::kBody, engine::FontFace::Bold);
    toastText.wrap = true;
    auto& toasts = toastObj.AddComponent<ToastManager>();
    toasts.textToast = toastText;
    uiManager.ToastManager = toastObj;
    // The lambda captures nothing and finds the toast manager at each call; without one the
    // message is dropped.
    uiManager.showMessage = [](const std::string& message) {
        if (ToastManager* t = ToastManager::Get.Get()) t->ShowMessage(message);
    };
}

}  // namespace Tarnwick
