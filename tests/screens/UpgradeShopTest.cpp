/*
 * Buys upgrades through the shop's rows in a full run scene, then checks what a bought level does
 * to a power-up in play. Purchases are made on the row itself and judged by its labels, the coin
 * total, the stored values and the toast that explains a refusal. The badge tests start a run,
 * pick up a magnet and follow its countdown on the HUD.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/CarryItems.h"
#include "character/ItemUI.h"
#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "screens/BoostItem.h"
#include "screens/ToastManager.h"
#include "uikit/UIView.h"

using namespace Tarnwick;

namespace {

struct UpgradeShop : testsupport::RunFixture {
    // Looks the row up by object name under the shop's panel. The name must exist, since the
    // results are used without a check.
    BoostItem& Row(const char* name) {
        engine::SceneObject* row = GameUIManager::Get->shopView->Owner().Find("Panel")->Find(name);
        return *row->GetComponent<BoostItem>();
    }
    // The runner's own coin total, so a change made here is what the shop rows spend from.
    WorldFloat& Coins() { return *Runner().WorldFloatCoins; }
    void OpenShop() {
        GameUIManager::Get->MainMenuViewOnClickShop();
        Step(30);
    }
    // The toast on screen (after a frame, once it has started to show).
    std::string Toast() {
        Step(1);
        return ToastManager::Get && ToastManager::Get->textToast ? ToastManager::Get->textToast->Text() : std::string();
    }
    // Gives -1 for a key that was never written, which tells a refusal apart from a stored level
    // 0.
    float StoredLevel(const char* key) { return Storage::Load(SaveFloat{-1.f}, "Pibbet", key).value; }
};

TEST_F(UpgradeShop, PricesRiseWithEachLevelUpToTheFifthAndNoFurther) {
    OpenShop();
    BoostItem& jet = Row("Jetpack");
    // Within this test the type hides the fixture's Step function, so a bare Step(1) here would
    // not advance a frame. Toast() still does.
    struct Step {
        const char* label;
        const char* price;
    };
    // The level shown before each purchase and the price of the next one.
    const Step steps[] = {{"0/5", "500"}, {"1/5", "1000"}, {"2/5", "3000"}, {"3/5", "10000"}, {"4/5", "60000"}};
    // Exactly the sum of the five prices: 500 + 1000 + 3000 + 10000 + 60000 = 74500. One wrong
    // charge would leave a remainder or block the last purchase.
    Coins().SetValue(74500.f);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(jet.labelUpgrade->Text(), s.label);
        EXPECT_EQ(jet.ButtonText->Text(), s.price);
        jet.MakePurchase();
    }
    EXPECT_EQ(jet.labelUpgrade->Text(), "FULL");
    EXPECT_FLOAT_EQ(Coins().GetValue(), 0.f);
    EXPECT_EQ(StoredLevel("JetpackUpgrade"), 5.f);
    EXPECT_EQ(StoredLevel("Coins"), 0.f);

    // More than any price, so the refusal can only be due to the level.
    Coins().SetValue(1e6f);
    jet.MakePurchase();
    EXPECT_EQ(Toast(), "Max Upgrade");
    EXPECT_FLOAT_EQ(Coins().GetValue(), 1e6f) << "nothing is spent at the top";
}

TEST_F(UpgradeShop, TooFewCoinsAreRefusedAndExactlyThePriceIsEnough) {
    OpenShop();
    BoostItem& magnet = Row("Magnet");
    Coins().SetValue(499.f);
    magnet.MakePurchase();
    EXPECT_EQ(Toast(), "Not Enough Coins");
    EXPECT_EQ(magnet.Level(), 0);
    EXPECT_EQ(StoredLevel("MagnetUpgrade"), -1.f) << "a refusal writes nothing";
    Coins().SetValue(500.f);
    magnet.MakePurchase();
    EXPECT_EQ(magnet.Level(), 1);
    EXPECT_FLOAT_EQ(Coins().GetValue(), 0.f);
    EXPECT_EQ(magnet.labelUpgrade->Text(), "1/5");
    EXPECT_EQ(magnet.ButtonText->Text(), "1000");
}

TEST_F(UpgradeShop, ABoughtLevelLengthensThePowerUpAndItsBadgeInTheNextRun) {
    OpenShop();
    // Pays for two levels, 500 + 1000.
    Coins().SetValue(1500.f);
    Row("Magnet").MakePurchase();
    Row("Magnet").MakePurchase();
    GameUIManager::Get->ShopViewOnClickBack();
    StartRun();
    CarryItems::Get->CarryMagnet();
    Step(1);
    ItemUI* badge = CarryItems::Get->badgeContainer->Child(0)->GetComponent<ItemUI>();
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->Duration, 16.f) << "12 s and 2 s for each of two levels";
}

TEST_F(UpgradeShop, BadgesBlinkInTheirLastThirdAndGoWhenTheTimeIsUp) {
    StartRun();
    CarryItems::Get->CarryMagnet();  // 12 s at level 0
    Step(1);
    engine::SceneObject& obj = *CarryItems::Get->badgeContainer->Child(0);
    ItemUI& badge = *obj.GetComponent<ItemUI>();
    engine::CanvasGroup& group = *badge.group;
    // A third of 12 s is 4 s. The two checks lie on either side of it: 4.3 s is still steady, 3.8
    // s is already blinking.
    StepSeconds(7.7f);  // 4.3 s left: 36 %
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
    EXPECT_GT(badge.Fill(), 0.35f);
    StepSeconds(0.5f);  // 3.8 s left: blinking, first fading out
    EXPECT_LT(group.alpha, 0.9f);
    float lowest = 1.f, highest = 0.f;
    // Alpha swings during a blink, so a single frame could catch it at any height; the lowest
    // value over 60 frames shows how deep it fades.
    for (int i = 0; i < 60; ++i) {
        Step(1);
        lowest = std::min(lowest, group.alpha);
        highest = std::max(highest, group.alpha);
    }
    EXPECT_LT(lowest, 0.2f);
    engine::LogCapture log;
    StepSeconds(3.f);
    EXPECT_TRUE(log.Contains("Play Sound Item End"));
    // Gone from the HUD: put away for the next power-up.
    for (engine::SceneObject* child : CarryItems::Get->badgeContainer->Children()) EXPECT_FALSE(child->ActiveSelf());
    // The object is only deactivated, not destroyed, which is why the reference taken earlier can
    // still be used.
    EXPECT_FALSE(obj.ActiveSelf());
}

}  // namespace
