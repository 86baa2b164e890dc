// The runner's skins and the skins view. Every skin of the catalogue is built
// as its own model under the skin holder; the holder shows the selected one,
// which is the runner of every run, in the menu and on the shop's turntable.

#include <functional>

#include "app/SceneBuilders.h"
#include "app/InterfaceNames.h"
#include "art/Art.h"
#include "art/ArtParts.h"
#include "art/SkinCatalogue.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/SignalAnimator.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "screens/SkinData.h"
#include "screens/SkinSelect.h"
#include "screens/UISkinView.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

engine::SignalAnimator& BuildRunnerSkins(ScenePieces& scene, SceneObject& capsule) {
    engine::World& world = scene.world;
    // Turntable > plate and holder: the holder's direct children are the skins.
    SceneObject& table = world.CreateObject("Turntable", &capsule);
    Turntable& turntable = table.AddComponent<Turntable>();
    // The plate's top is under the feet; the table lifts it clear of the sleepers.
    SceneObject& plate = Art::Group(table, "Plate", {0.f, -4.9f, 0.f});
    turntable.lift = 0.9f;
    Art::Part(plate, "Disc", engine::MeshKind::Cylinder, Art::Lit(0x1b2140), Vec3(0.f), {11.f, 0.8f, 11.f});
    Art::Part(plate, "Rim", engine::MeshKind::Cylinder, Art::Glow(0xff8a1f, 0.5f), {0.f, -0.2f, 0.f}, {11.8f, 0.5f, 11.8f});
    // A stripe across the disc, so the turning reads even on a still frame.
    Art::Part(plate, "Stripe", engine::MeshKind::Box, Art::Lit(0xffd21f), {0.f, 0.41f, 0.f}, {0.8f, 0.05f, 10.4f});
    turntable.plate = plate;
    plate.SetActive(false);

    SceneObject& holder = world.CreateObject("Skins", &table);
    const std::vector<Art::SkinEntry> catalogue = Art::LoadSkinCatalogue(Art::DefaultSkinCatalogue());
    engine::SignalAnimator* first = nullptr;
    for (const Art::SkinEntry& entry : catalogue) {
        engine::SignalAnimator& anim = Art::BuildRunner(holder, entry.look, entry.name);
        SceneObject& model = anim.Owner();
        model.AddComponent<CharacterSkin>();
        SkinData& data = model.AddComponent<SkinData>();
        data.Name = entry.name;
        data.Owned = entry.owned;
        data.Cost = entry.cost;
        if (!first) first = &anim;
        else model.SetActive(false);
    }
    WorldFloat& selected = holder.AddComponent<WorldFloat>();
    selected.variableName = "SelectedSkin";
    selected.currentValue = 0.f;
    selected.minValue = 0.f;
    selected.maxValue = static_cast<float>(catalogue.size() - 1);
    selected.save = true;
    scene.skins = &holder.AddComponent<SkinSelect>();
    scene.turntable = &turntable;
    return *first;
}

namespace {
engine::UITextLabel& Text(SceneObject& parent, const char* name, const Place& place, std::string text, float size,
                          Vec4 color = Palette::White, engine::FontFace face = engine::FontFace::Bold) {
    engine::UITextLabel& l = engine::UIBuild::Label(parent, name, place, std::move(text), size, face, color);
    l.outlineWidth = 2.f;
    l.outlineColor = Palette::Outline;
    return l;
}
}  // namespace

// "[coin] 1234" on a dark pill, the number right-aligned.
engine::UITextLabel& CoinCounter(SceneObject& parent, const Place& place) {
    SceneObject& row = engine::UIBuild::Rect(parent, "Coins", place);
    UIKit::Panel(row, "Back", Place::Fill(), Vec4(0.06f, 0.08f, 0.18f, 0.75f)).raycastTarget = false;
    UIKit::Icon(row, "Icon", Place::At({0.f, 0.5f}, {8.f, 0.f}, {place.size.y - 12.f, place.size.y - 12.f}), "coin",
                Palette::Gold);
    engine::UITextLabel& value =
        engine::UIBuild::Label(row, "Value", Place::Fill({place.size.y + 4.f, 0.f, 14.f, 0.f}), "0", UIKit::kBody);
    value.alignment = engine::UITextLabel::HAlign::Right;
    return value;
}

void BuildSkinsView(ScenePieces& scene, UIView& view, std::function<void()> close) {
    const bool tv = engine::Application::Get().tvDevice;
    SceneObject& root = view.Owner();
    const Vec2 margin = tv ? Vec2(64.f, 36.f) : Vec2(20.f, 20.f);

    UISkinView& skins = root.AddComponent<UISkinView>();
    skins.UIView = view;
    skins.SkinSelect = scene.skins;
    skins.coinsWorlFloat = scene.coins;
    skins.turntable = scene.turntable;
    skins.closeView = std::move(close);

    // Swipes anywhere the controls are not.
    engine::UIImage& swipe = engine::UIBuild::Image(root, "SwipeArea", Place::Fill(), {}, Vec4(0.f));
    swipe.raycastTarget = true;
    swipe.Owner().AddComponent<SkinBrowseInput>().view = skins;

    UIButton& back = UIKit::IconButton(root, "BackButton", Place::At({0.f, 1.f}, {margin.x, -margin.y}, {84.f, 84.f}),
                                       "arrow_left");
    back.BindClick([s = engine::Ref<UISkinView>(skins)] {
        if (s) s->OnClickClose();
    });
    // On a TV the runner fills the middle of the picture: the screen's title
    // moves beside the back button, so the skin's name and state take the top
    // row, clear of the runner's head.
    Text(root, "Title",
         tv ? Place::At({0.f, 1.f}, {margin.x + 104.f, -margin.y - 8.f}, {220.f, 70.f})
            : Place::At({0.5f, 1.f}, {0.f, -margin.y - 8.f}, {300.f, 70.f}),
         "Skins", UIKit::kTitle * 0.8f)
        .alignment = tv ? engine::UITextLabel::HAlign::Left : engine::UITextLabel::HAlign::Center;
    skins.LabelCoins = CoinCounter(root, Place::At({1.f, 1.f}, {-margin.x, -margin.y - 16.f}, {150.f, 52.f}));

    // The name and its state over the runner's head, the buy / select button under its feet.
    const float nameY = tv ? -margin.y - 4.f : -150.f;
    skins.LabelName = Text(root, "Name", Place::At({0.5f, 1.f}, {0.f, nameY}, {460.f, 64.f}), "", 52.f);
    skins.LabelState = Text(root, "State", Place::At({0.5f, 1.f}, {0.f, nameY - 52.f}, {300.f, 36.f}), "", UIKit::kBody,
                            Palette::Gold);

    const float arrowX = tv ? 300.f : 200.f;
    UIButton& left = UIKit::IconButton(root, "LeftButton", Place::At({0.5f, 0.5f}, {-arrowX, 0.f}, {96.f, 96.f}),
                                       "arrow_left");
    UIButton& right = UIKit::IconButton(root, "RightButton", Place::At({0.5f, 0.5f}, {arrowX, 0.f}, {96.f, 96.f}),
                                        "arrow_right");
    left.BindClick([s = engine::Ref<UISkinView>(skins)] {
        if (s) s->OnClickLeftSkin();
    });
    right.BindClick([s = engine::Ref<UISkinView>(skins)] {
        if (s) s->OnClickRightSkin();
    });
    // The arrows of keys, pad and remote browse from the select button; the
    // browse buttons are for pointers.
    left.navigation = right.navigation = false;
    skins.LeftButton = left.Owner();
    skins.RightButton = right.Owner();

    // On a TV the button sits on the safe margin, below the turntable.
    const float buttonY = tv ? margin.y + 4.f : 170.f;
    UIButton& select = UIKit::Button(root, "SelectButton", Place::At({0.5f, 0.f}, {0.f, buttonY}, {320.f, tv ? 92.f : 104.f}), "Select");
    skins.SelectButton = select;
    SceneObject& content = *select.Owner().Find("Content");
    engine::UIImage& coin = UIKit::Icon(content, "CoinIcon", Place::At({0.f, 0.5f}, {26.f, 0.f}, {52.f, 52.f}), "coin",
                                        Palette::Gold);
    skins.CoinImage = coin.Owner();
    skins.LabelData = content.Find("Label")->GetComponent<engine::UITextLabel>();
    select.BindClick([s = engine::Ref<UISkinView>(skins)] {
        if (s) s->OnClickSelect();
    });
    select.BindLongClick([s = engine::Ref<UISkinView>(skins)] {
        if (s) s->OnLongClickSelect();
    });
    select.selectOnLeft = select;
    select.selectOnRight = select;
    select.Owner().AddComponent<SkinBrowseInput>().view = skins;
    view.SetSelectedObject = select.Owner();

    // On a TV the place in the list sits beside the button, inside the safe margin.
    skins.LabelPage = Text(root, "Page", Place::At({0.5f, 0.f}, tv ? Vec2(270.f, buttonY + 31.f) : Vec2(0.f, buttonY - 84.f), {200.f, 30.f}), "", UIKit::kSmall,
                           Vec4(0.85f, 0.88f, 0.96f, 1.f));
    skins.Setup();
    if (scene.skins) {
        scene.skins->onLoaded = [s = engine::Ref<UISkinView>(skins)] {
            if (s) s->LoadSkinData();
        };
    }
}

}  // namespace Tarnwick
