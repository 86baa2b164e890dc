// What the meta screens tell a player before any press, on the real game
// scene: buttons that pay show when the coins or keys fall short (and the
// screen opens on something the player can do), a full upgrade row stays
// selectable and answers "Max Upgrade", the game over says which coins are
// which, and the skins view shows its skin whole, between its name and its
// button, in portrait and on a TV.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "persistence/WorldFloat.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneTransition.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "screens/BoostItem.h"
#include "screens/SaveMe.h"
#include "screens/SkinSelect.h"
#include "screens/ToastManager.h"
#include "screens/UISkinView.h"
#include "support/DeviceShape.h"
#include "uikit/UIButton.h"
#include "uikit/UIDump.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

using namespace Tarnwick;
using engine::SceneObject;
using engine::Vec4;

namespace {

// What the colour of a button's face tells the player: it can be paid for, the coins or keys fall
// short, or there is nothing left to buy or choose.
enum class Look { Affordable, Short, Complete };

// Runs each test on two screens: the parameter is true for a TV of 1280 by 720 and false for a
// phone at the current screen size.
class Offers : public testsupport::RunFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The shape is set before the scene is built, so the screens are laid out for it, and it
        // is released after the scene has been torn down.
        m_Shape.emplace(GetParam(), GetParam() ? 1280 : engine::Application::ScreenWidth(), GetParam() ? 720 : engine::Application::ScreenHeight());
        RunFixture::SetUp();
    }
    void TearDown() override {
        RunFixture::TearDown();
        m_Shape.reset();
    }
    // Looked up at each call, because leaving a run loads a new scene; a reference kept across
    // that would point to the old manager.
    GameUIManager& Ui() { return *GameUIManager::Get; }
    WorldFloat& Coins() { return *Runner().WorldFloatCoins; }
    std::string SelectedName() {
        SceneObject* s = engine::EventSystem::current->CurrentSelected();
        return s ? s->Name() : "nothing";
    }
    static Look LookOf(SceneObject& button) {
        const Vec4 face = button.Find("Content/Face")->GetComponent<engine::UIImage>()->color;
        if (face == UIKit::Palette::Orange) return Look::Affordable;
        if (face == UIKit::Palette::Teal) return Look::Complete;
        // Short is the fallback: any face that is neither orange nor teal reads as short.
        return Look::Short;
    }
    static engine::UITextLabel& Label(SceneObject& root, const char* path) {
        return *root.Find(path)->GetComponent<engine::UITextLabel>();
    }
    std::string Toast() {
        return ToastManager::Get && ToastManager::Get->textToast ? ToastManager::Get->textToast->Text() : std::string();
    }
    std::optional<testsupport::DeviceShape> m_Shape;
};

TEST_P(Offers, UpgradeRowsShowShortCoinsAndAFullRowAnswersMaxUpgrade) {
    SceneObject& panel = *Ui().shopView->Owner().Find("Panel");
    auto buy = [&](const char* row) -> SceneObject& { return *panel.Find(row)->Find("BuyButton"); };
    struct Case {
        const char* name;
        float coins;
        int jetLevel;
        Look jet, sneaker;
        const char* opensOn;  // the row selected when the shop opens
    };
    // 600 coins pay for the first level of both rows but not for the jetpack's second, and level 5
    // is its last. The shop opens on the sneaker when that can be bought and the jetpack cannot;
    // with nothing affordable it opens on the jetpack.
    const Case cases[] = {
        {"no coins", 0.f, 0, Look::Short, Look::Short, "Jetpack"},
        {"coins for every first level", 600.f, 0, Look::Affordable, Look::Affordable, "Jetpack"},
        {"the jetpack's next level is dearer", 600.f, 1, Look::Short, Look::Affordable, "Sneaker"},
        {"the jetpack full", 600.f, 5, Look::Complete, Look::Affordable, "Sneaker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Coins and level are set before the shop opens, since the row to select is chosen as it
        // opens.
        Coins().SetValue(c.coins);
        panel.Find("Jetpack")->GetComponent<BoostItem>()->DataUpgrade->SetValue(static_cast<float>(c.jetLevel));
        Ui().MainMenuViewOnClickShop();
        StepSeconds(0.5f);
        EXPECT_EQ(LookOf(buy("Jetpack")), c.jet);
        EXPECT_EQ(LookOf(buy("Sneaker")), c.sneaker);
        // Comparing two truth values checks both directions: red when the price is short, and not
        // red otherwise.
        EXPECT_EQ(Label(buy("Jetpack"), "Label").color == UIKit::kShortText, c.jet == Look::Short)
            << "a short price reads in red";
        ASSERT_NE(engine::EventSystem::current->CurrentSelected(), nullptr);
        // The selected object is the buy button, so its parent names the row.
        EXPECT_EQ(engine::EventSystem::current->CurrentSelected()->Parent()->Name(), c.opensOn);
        Ui().ShopViewOnClickBack();
        StepSeconds(0.5f);
    }

    // Full: selectable, shown full, and a press says so.
    Ui().MainMenuViewOnClickShop();
    StepSeconds(0.5f);
    SceneObject& jet = buy("Jetpack");
    EXPECT_TRUE(jet.GetComponent<UIButton>()->IsInteractable());
    EXPECT_EQ(Label(*panel.Find("Jetpack"), "Level").Text(), "FULL");
    EXPECT_EQ(Label(jet, "Label").Text(), "MAX");
    ASSERT_TRUE(ClickControl("ShopView/Panel/Jetpack/BuyButton", engine::DeviceKind::Touchscreen, 0.0));
    StepSeconds(0.4f);
    EXPECT_EQ(Toast(), "Max Upgrade");
    // The press on a full row must not charge anything.
    EXPECT_FLOAT_EQ(Coins().GetValue(), 600.f);
}

TEST_P(Offers, TheReviveOfferShowsTooFewKeysAndOpensOnTheVideo) {
    struct Case {
        float keys;
        Look look;
        const char* opensOn;
    };
    // The first revive of a run costs one key, so 0 keys fall short and open on the video, while 1
    // key is just enough.
    for (const Case& c : {Case{0.f, Look::Short, "WatchVideoButton"}, Case{1.f, Look::Affordable, "UseKeysButton"}}) {
        SCOPED_TRACE(c.keys);
        Game().Keys->SetValue(c.keys);
        StartRun();
        Game().EndGame();
        // The offer appears some time after the crash; two seconds also cover its opening.
        StepSeconds(2.f);
        ASSERT_EQ(Ui().VisibleViewName(), "SaveMeView");
        SceneObject& offer = Ui().saveMeView->Owner();
        EXPECT_EQ(LookOf(*offer.Find("UseKeysButton")), c.look);
        EXPECT_EQ(SelectedName(), c.opensOn);
        Ui().PauseViewOnClickExitGame();
        // Waits for the fade that leaves the run, but for 200 steps at most, so that a fade that
        // does not end cannot hang the test.
        for (int i = 0; i < 200 && engine::SceneTransition::Find()->IsBusy(); ++i) Step(1);
        Step(2);
    }
}

TEST_P(Offers, TheSkinButtonSaysWhatItsPressDoes) {
    UISkinView& skins = *Ui().skinsView->Owner().GetComponent<UISkinView>();
    SceneObject& button = *Ui().skinsView->Owner().Find("SelectButton");
    Ui().MainMenuViewOnClickSkins();
    StepSeconds(0.5f);
    EXPECT_EQ(skins.LabelState->Text(), "SELECTED");
    EXPECT_EQ(skins.LabelData->Text(), "Done") << "no \"Select\" beside \"SELECTED\"";
    EXPECT_EQ(LookOf(button), Look::Complete);
    // The steps depend on the order of the skins: the worn one first, then an owned one, then one
    // for sale.
    skins.OnClickRightSkin();  // owned from the start, not worn
    EXPECT_EQ(skins.LabelState->Text(), "OWNED");
    EXPECT_EQ(skins.LabelData->Text(), "Select");
    skins.OnClickRightSkin();  // for sale
    EXPECT_EQ(skins.LabelState->Text(), "LOCKED");
    EXPECT_EQ(LookOf(button), Look::Short) << "0 coins";
    Coins().SetValue(1e5f);
    // Works the button's look out again from the new coin count, with the same skin still on view.
    skins.RefreshUI();
    EXPECT_EQ(LookOf(button), Look::Affordable);
}

TEST_P(Offers, TheGameOverSaysWhichCoinsAreWhich) {
    // The captions are read straight from the view's objects, without playing a run or opening the
    // screen.
    SceneObject& over = Ui().gameoverView->Owner();
    EXPECT_EQ(Label(over, "Panel/Collected/Caption").Text(), "THIS RUN");
    EXPECT_EQ(Label(over, "Total/Caption").Text(), "TOTAL");
    EXPECT_EQ(Label(over, "Panel/CoinBox/Caption").Text(), "VIDEO BONUS");
    EXPECT_EQ(Label(*over.Find("MoreCoinsButton"), "Label").Text(), "Watch");
}

// Screen rectangle (pixels, y up) round the projected corners of every mesh under `root`.
engine::UIRect Projected(SceneObject& root) {
    // Each mesh is taken as a box of side 1 around its own origin, moved to the world, bent as the
    // curved world bends it and then projected. Corners have to lie in front of the camera for the
    // division by w to make sense. Without any mesh the result has a negative size, and Overlap
    // reports false for it.
    const int w = engine::Application::ScreenWidth(), h = engine::Application::ScreenHeight();
    const engine::ViewData view = engine::RenderSystem::ComputeView(w, h);
    std::vector<engine::MeshRenderer*> meshes;
    root.GetComponentsInChildren(meshes);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (engine::MeshRenderer* m : meshes) {
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number choose the sides: 5 is binary 101 and gives
            // (0.5, -0.5, 0.5).
            const engine::Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            const engine::Vec3 world = engine::Vec3(m->Owner().LocalToWorld() * engine::Vec4(local, 1.f));
            // Bending comes before projection, or the rectangle would miss where the curved world
            // really draws the mesh.
            const engine::Vec3 bent = engine::BendPoint(world, view.cameraPosition, engine::CurvedWorldController::Applied());
            const engine::Vec4 clip = view.viewProjection * engine::Vec4(bent, 1.f);
            // Maps -1..1 to pixels: 0 lands on 640 of a width of 1280.
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(w);
            const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(h);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const engine::UIRect& a, const engine::UIRect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: 0 to 10
    // and 10 to 20 are apart.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(Offers, TheSkinStandsWholeBetweenItsNameAndItsButtonFacingThePlayer) {
    Ui().MainMenuViewOnClickSkins();
    StepSeconds(2.5f);  // the camera has come round to the shop
    SkinSelect& holder = *SkinSelect::Get;
    SceneObject* model = nullptr;
    // Inactive children are passed over, leaving the skin on show as the model to measure.
    for (SceneObject* child : holder.Owner().Children()) {
        if (child->ActiveSelf()) model = child;
    }
    ASSERT_NE(model, nullptr);
    SceneObject& view = Ui().skinsView->Owner();
    const engine::UIRect runner = Projected(*model);
    const engine::UIRect plate = Projected(*holder.Owner().Parent()->Find("Plate"));
    auto rect = [&](const char* name) { return view.Find(name)->GetComponent<engine::RectTransform>()->ScreenRect(); };
    for (const char* label : {"Name", "State"}) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(Overlap(rect(label), runner)) << "clear of the runner's head";
    }
    const engine::UIRect button = rect("SelectButton");
    // The button's top edge may reach a quarter of the way up the plate: for a plate from 100 to
    // 180 pixels that is 120.
    EXPECT_LE(button.y + button.height, plate.y + plate.height * 0.25f) << "the button leaves the turntable in sight";
    EXPECT_FALSE(Overlap(button, runner));

    // It sways about facing the player: never turned more than 40 degrees away.
    Turntable& table = *holder.Owner().Parent()->GetComponent<Turntable>();
    for (int i = 0; i < 40; ++i) {
        StepSeconds(0.1f);
        // Folds the angle into the distance from facing front, so 350 degrees counts as 10. Forty
        // samples a tenth of a second apart watch four seconds of swaying.
        const float a = table.Angle() > 180.f ? 360.f - table.Angle() : table.Angle();
        EXPECT_LE(a, 40.f);
    }
}

// The name function turns the parameter into a suffix, so a failure tells which of the two devices
// it happened on.
INSTANTIATE_TEST_SUITE_P(Devices, Offers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tv" : "Phone"; });

}  // namespace
