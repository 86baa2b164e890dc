// The upgrade shop: one row per power-up with its icon, level pips and the
// price of the next level, and the five level variables the power-ups read.

#include <array>
#include <functional>

#include "app/SceneBuilders.h"
#include "app/InterfaceNames.h"
#include "character/CarryItems.h"
#include "persistence/WorldFloat.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "screens/BoostItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

namespace {
// One line of the shop. `name` is the text the player reads, while `control` names the row's scene
// object, so the two may differ, as with "Double coins" and "Score2X".
struct Row {
    ItemType type;
    const char* name;
    const char* control;
};
// The order matters beyond the display: row i is paired with handle i of LevelAssets(), both when
// the variables are built and when the shop is. A sixth row needs a larger array there too, or the
// index runs past its end.
constexpr Row kRows[] = {
    {ItemType::Jet, "Jetpack", "Jetpack"},
    {ItemType::Sneaker, "Super sneakers", "Sneaker"},
    {ItemType::Magnet, "Coin magnet", "Magnet"},
    {ItemType::X2_Multiple, "Double coins", "Score2X"},
    {ItemType::HoverBoard, "Hoverboard", "Hoverboard"},
};

// The shop's handles on the level variables: they outlive the scene, and
// each scene's variables register themselves into them.
std::array<WorldFloatSO, 5>& LevelAssets() {
    // Built on the first call and kept until the program ends, so both builders below reach the
    // same five handles.
    static std::array<WorldFloatSO, 5> assets;
    return assets;
}
}  // namespace

// Gives each row a WorldFloat in this scene and ties it to the lasting handle of the same index.
// The shop view binds to those handles and not to the scene's variables, so the two builders meet
// through LevelAssets() alone.
void BuildUpgradeLevels(ScenePieces& scene) {
    SceneObject* parent = scene.controller ? scene.controller->Find("WorldVariables") : nullptr;
    // Without a controller, or without a "WorldVariables" child on it, the variables get a holder
    // of their own.
    SceneObject& holder = parent ? *parent : scene.world.CreateObject("UpgradeLevels");
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        WorldFloat& v = scene.world.CreateObject(std::string(CarryItems::UpgradeVariableName(kRows[i].type)), &holder)
                            .AddComponent<WorldFloat>();
        v.variableName = std::string(CarryItems::UpgradeVariableName(kRows[i].type));
        v.currentValue = 0.f;
        v.minValue = 0.f;
        v.maxValue = static_cast<float>(BoostItem::kMaxLevel);
        v.save = true;
        v.saveManually = true;  // written at each purchase, never by a bulk save
        v.isSharedAsset = true;
        v.soReference = &LevelAssets()[i];
        // Comes after the fields are filled in, since registering is what connects the variable to
        // the handle in soReference.
        v.Register();
    }
}

void BuildShopView(ScenePieces& scene, UIView& view, std::function<void()> close) {
    const bool tv = engine::Application::Get().tvDevice;
    SceneObject& root = view.Owner();
    const Vec2 margin = tv ? Vec2(64.f, 36.f) : Vec2(20.f, 20.f);
    engine::UITextLabel* boostsCoins = nullptr;

    UIButton& back = UIKit::IconButton(root, "BackButton", Place::At({0.f, 1.f}, {margin.x, -margin.y}, {84.f, 84.f}),
                                       "arrow_left");
    back.BindClick(std::move(close));
    engine::UITextLabel& title = engine::UIBuild::Label(root, "Title", Place::At({0.5f, 1.f}, {0.f, -margin.y - 8.f}, {320.f, 70.f}),
                                                        "Upgrades", UIKit::kTitle * 0.8f);
    title.outlineWidth = 2.f;
    title.outlineColor = Palette::Outline;
    // In portrait the title takes the top row's width: the coins go under it.
    boostsCoins = &CoinCounter(root, tv ? Place::At({1.f, 1.f}, {-margin.x, -margin.y - 16.f}, {160.f, 52.f})
                                        : Place::At({0.5f, 1.f}, {0.f, -104.f}, {170.f, 52.f}));

    const Vec2 panelSize = tv ? Vec2(820.f, 560.f) : Vec2(510.f, 700.f);
    const float rowHeight = tv ? 96.f : 124.f;
    const float buttonWidth = tv ? 156.f : 136.f;
    // The panel sits below centre to clear the top row. On a 960-high portrait layout its top edge
    // is 480 + 50 - 350 = 180 down, and the coin counter ends at 104 + 52 = 156.
    engine::UIImage& panel = UIKit::Panel(root, "Panel", Place::At({0.5f, 0.5f}, {0.f, tv ? -40.f : -50.f}, panelSize));
    SceneObject& p = panel.Owner();

    BoostView& boosts = root.AddComponent<BoostView>();
    boosts.View = view;
    UIButton* first = nullptr;
    UIButton* previous = nullptr;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row& r = kRows[i];
        // Offsets run down from the panel's top. In portrait the step is 124 + 6 = 130, so the
        // fifth row starts at -540 and ends at -664, inside the 700-high panel; on a TV it ends at
        // -524 of 560.
        const float y = -20.f - static_cast<float>(i) * (rowHeight + 6.f);
        SceneObject& row = engine::UIBuild::Rect(p, r.control, Place::At({0.5f, 1.f}, {0.f, y}, {panelSize.x - 32.f, rowHeight}));
        UIKit::Panel(row, "Back", Place::Fill(), Vec4(0.18f, 0.22f, 0.4f, 0.85f)).raycastTarget = false;
        const float disc = tv ? rowHeight - 24.f : 72.f;
        UIKit::Icon(row, "Disc", Place::At({0.f, 0.5f}, {12.f, 0.f}, {disc, disc}), "circle", Vec4(0.06f, 0.08f, 0.18f, 0.9f));
        // Icons sit centred on the disc.
        SceneObject& iconAt = engine::UIBuild::Rect(row, "IconAt", Place::At({0.f, 0.5f}, {12.f, 0.f}, {disc, disc}));
        UIKit::Icon(iconAt, "Icon", Place::Fill(Vec4(disc * 0.16f)), std::string(CarryItems::IconName(r.type)),
                    CarryItems::IconColour(r.type));

        // The disc is 72 wide in both layouts (96 - 24 on a TV) and starts at 12, so text begins
        // at 96, leaving a gap of 12.
        const float textX = 24.f + disc;
        engine::UITextLabel& name = engine::UIBuild::Label(row, "Name", Place::At({0.f, 1.f}, {textX, -16.f}, {240.f, 36.f}),
                                                           r.name, tv ? UIKit::kBody : 26.f);
        name.alignment = engine::UITextLabel::HAlign::Left;
        BoostItem& item = row.AddComponent<BoostItem>();
        for (int l = 0; l < BoostItem::kMaxLevel; ++l) {
            engine::UIImage& pip = engine::UIBuild::Image(
                row, "Pip", Place::At({0.f, 0.f}, {textX + static_cast<float>(l) * 32.f, 24.f}, {26.f, 14.f}), "panel",
                Vec4(1.f, 1.f, 1.f, 0.22f));
            pip.type = engine::UIImage::Type::Sliced;
            pip.sliceScale = 7.f / 24.f;
            pip.raycastTarget = false;
            // Pips are added from left to right, so a pip's index follows its place in the row.
            item.pips.emplace_back(&pip);
        }
        // Placed just past five pips of 32 each: 96 + 160 + 4 = 260. The five is written out here
        // and in "0/5", so a change to BoostItem::kMaxLevel has to be carried into both.
        engine::UITextLabel& level = engine::UIBuild::Label(
            row, "Level", Place::At({0.f, 0.f}, {textX + 5.f * 32.f + 4.f, 18.f}, {60.f, 26.f}), "0/5", UIKit::kSmall,
            engine::FontFace::Bold, Vec4(0.85f, 0.88f, 0.96f, 1.f));
        level.alignment = engine::UITextLabel::HAlign::Left;

        UIButton& buy = UIKit::Button(row, "BuyButton", Place::At({1.f, 0.5f}, {-12.f, 0.f}, {buttonWidth, tv ? rowHeight - 24.f : 84.f}), "");
        // Relies on UIKit::Button having made a "Content" child with a "Label" inside; neither
        // lookup is checked, so those names must stay in step.
        SceneObject& content = *buy.Owner().Find("Content");
        engine::UIImage& coin = UIKit::Icon(content, "Coin", Place::At({0.f, 0.5f}, {10.f, 0.f}, {34.f, 34.f}), "coin",
                                            Palette::Gold);
        engine::UITextLabel& priceText = *content.Find("Label")->GetComponent<engine::UITextLabel>();
        priceText.fontSize = UIKit::kBody;
        priceText.alignment = engine::UITextLabel::HAlign::Right;

        item.UpgradeButton = buy;
        item.DataUpgrade = &LevelAssets()[i];
        item.labelUpgrade = level;
        item.ButtonText = priceText;
        item.coins = scene.coins;
        item.priceGroup = coin.Owner();
        item.pulseTarget = row;
        // The button was made before the row's item: hear its clicks now.
        buy.BindClick([it = engine::Ref<BoostItem>(item)] {
            if (it) it->MakePurchase();
        });
        if (!first) first = &buy;
        // Links neighbouring buy buttons both ways for key and pad navigation. The first gets no
        // upward link here and the last no downward one.
        if (previous) {
            previous->selectOnDown = buy;
            buy.selectOnUp = *previous;
        }
        previous = &buy;
        // Runs once the item has its pips, labels, level handle and coins.
        item.RefreshData();
    }
    if (first) view.SetSelectedObject = first->Owner();
    boosts.coinsLabel = *boostsCoins;
    boosts.coins = scene.coins;
    boosts.Setup();
}

}  // namespace Tarnwick
