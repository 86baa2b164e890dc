// The free keys: the daily-reward button on the main menu and the reward
// view that celebrates and hands the keys over.

#include <functional>

#include "app/SceneBuilders.h"
#include "app/InterfaceNames.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "screens/ButtonDailyReward.h"
#include "screens/ViewReward.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

// Works on a button that already exists: the badge and the behaviour are added to the button's own
// object. The "3" is just the text the label is built with; the label itself is handed to
// ButtonDailyReward along with the button.
void BuildDailyRewardButton(UIButton& button) {
    SceneObject& root = button.Owner();
    // A bubble at the button's corner: rewards left in this window.
    engine::UIImage& bubble = UIKit::Icon(root, "LeftBubble", Place::At({1.f, 1.f}, {12.f, 12.f}, {36.f, 36.f}), "circle",
                                          Palette::Orange);
    engine::UITextLabel& left = engine::UIBuild::Label(bubble.Owner(), "Left", Place::Fill(), "3", UIKit::kSmall);
    ButtonDailyReward& daily = root.AddComponent<ButtonDailyReward>();
    daily.uIButton = button;
    daily.labelLeft = left;
}

void BuildRewardView(ScenePieces& scene, UIView& view, std::function<void()> hideMenus, std::function<void()> showMenus) {
    const bool tv = engine::Application::Get().tvDevice;
    SceneObject& root = view.Owner();
    engine::UIImage& veil = engine::UIBuild::Image(root, "Veil", Place::Fill(), {}, Vec4(0.03f, 0.04f, 0.1f, 0.82f));
    veil.raycastTarget = true;

    ViewReward& reward = root.AddComponent<ViewReward>();
    reward.View = view;
    reward.KeysWFSO = scene.game->Keys;
    reward.CoinsWFSO = scene.coins;
    reward.hideMenus = std::move(hideMenus);
    reward.showMenus = std::move(showMenus);

    // The big key in a burst of rays, where the keys start their flight;
    // all of them centred on one point below the top edge.
    const float keyY = tv ? -300.f : -400.f;
    auto centredAt = [keyY](Vec2 size) {
        Place p = Place::At({0.5f, 1.f}, {0.f, keyY}, size);
        p.pivot = Vec2(0.5f);
        return p;
    };
    SceneObject& burst = engine::UIBuild::Rect(root, "Burst", centredAt({10.f, 10.f}));
    // Sixteen tapered rays from the key's middle, long and short by turns, in
    // two golds, so the burst reads as light and not as bars.
    for (int i = 0; i < 16; ++i) {
        const bool longRay = i % 2 == 0;
        const float length = (tv ? 300.f : 380.f) * (longRay ? 1.f : 0.72f);
        SceneObject& ray = engine::UIBuild::Rect(
            burst, "Ray", Place{Vec2(0.5f), Vec2(0.5f), {0.5f, 0.f}, Vec2(0.f), {longRay ? 64.f : 44.f, length}});
        engine::UIImage& r = engine::UIBuild::Image(ray, "Beam", Place::Fill(), "ray",
                                                    longRay ? Vec4(1.f, 0.86f, 0.3f, 0.3f) : Vec4(1.f, 0.7f, 0.22f, 0.22f));
        r.raycastTarget = false;
        ray.SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.f, 0.f, 22.5f * static_cast<float>(i))));
    }
    burst.SetActive(false);
    reward.burst = burst;
    SceneObject& bigKey = engine::UIBuild::Rect(root, "RewardKey", centredAt({tv ? 190.f : 220.f, tv ? 190.f : 220.f}));
    UIKit::Icon(bigKey, "Glow", Place::Fill({-28.f, -28.f, -28.f, -28.f}), "circle", Vec4(0.2f, 0.82f, 0.78f, 0.3f));
    UIKit::Icon(bigKey, "Disc", Place::Fill(), "circle", Vec4(0.06f, 0.08f, 0.18f, 0.95f));
    UIKit::Icon(bigKey, "Key", Place::Fill(Vec4(34.f)), "key", Palette::Teal);
    reward.ShowRewardAnimationTr = bigKey;

    // The key counter the keys fly into.
    const float top = tv ? -60.f : -70.f;
    // Centred on its pivot: the keys fly to its middle and it pulses about it.
    Place keysAt = Place::At({0.5f, 1.f}, {0.f, top - 32.f}, {190.f, 64.f});
    keysAt.pivot = Vec2(0.5f);
    SceneObject& keys = engine::UIBuild::Rect(root, "Keys", keysAt);
    UIKit::Panel(keys, "Back", Place::Fill(), Vec4(0.06f, 0.08f, 0.18f, 0.9f)).raycastTarget = false;
    UIKit::Icon(keys, "Icon", Place::At({0.f, 0.5f}, {10.f, 0.f}, {48.f, 48.f}), "key", Palette::Teal);
    engine::UITextLabel& count = engine::UIBuild::Label(keys, "Value", Place::Fill({64.f, 0.f, 16.f, 0.f}), "0", 34.f);
    count.alignment = engine::UITextLabel::HAlign::Right;
    reward.KeysGO = keys;
    reward.keysLabel = count;

    SceneObject& congrats = engine::UIBuild::Rect(root, "Congratulations",
                                                  Place::At({0.5f, 0.f}, {0.f, tv ? 80.f : 170.f}, {520.f, 150.f}));
    engine::UITextLabel& title = engine::UIBuild::Label(congrats, "Title", Place::At({0.5f, 1.f}, {0.f, 0.f}, {520.f, 70.f}),
                                                        "Congratulations!", 52.f);
    title.outlineWidth = 3.f;
    title.outlineColor = Palette::Outline;
    engine::UITextLabel& amount = engine::UIBuild::Label(congrats, "Amount", Place::At({0.5f, 0.f}, {0.f, 4.f}, {520.f, 60.f}),
                                                         "+3 keys", 48.f, engine::FontFace::Bold, Palette::Teal);
    amount.outlineWidth = 3.f;
    amount.outlineColor = Palette::Outline;
    reward.amountLabel = amount;
    congrats.SetActive(false);
    reward.LabelCongratulations = congrats;

    for (int i = 0; i < 5; ++i) {
        engine::UIImage& k = UIKit::Icon(root, "FlyingKey", centredAt({72.f, 72.f}), "key",
                                         Palette::Teal);
        k.Owner().SetActive(false);
        reward.flyingKeys.emplace_back(&k.Owner());
    }
}

}  // namespace Tarnwick
