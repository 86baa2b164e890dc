/*
 * Tests buying, choosing and saving skins, and parsing the catalogue the skins come from. The
 * SkinShop tests call Build to make a small world with models, coins and the view, press the
 * view's handlers directly, then check three places that must agree: the live components, the
 * labels and buttons, and the stored files. Storage outlives a Build, so building a second time in
 * one test acts as a restart on the saved data, possibly with a different catalogue. The
 * SkinCatalogue tests need no world: they pass JSON to the parser and check the skins returned and
 * the warnings logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/SkinCatalogue.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "persistence/WorldVariable.h"
#include "platform/core/Application.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UITextLabel.h"
#include "screens/SkinData.h"
#include "screens/SkinSelect.h"
#include "screens/UISkinView.h"
#include "support/Frames.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

using namespace engine;
using namespace Tarnwick;

namespace {

struct Skin {
    const char* name;
    bool owned;
    int cost;
};

// A holder of skins, the coin total and the skins view with its labels and
// browse buttons, as the scene wires them.
class SkinShop : public testsupport::DataFolderTest {
protected:
    // Writes no files of its own before the components run, so whatever a test stored beforehand
    // is what the shop loads. Each call replaces the world, which leaves pointers taken from an
    // earlier Build dangling. The catalogue must hold at least one skin, because the highest index
    // is computed as size() - 1 on an unsigned size.
    void Build(const std::vector<Skin>& catalogue, float coinsAtStart = 0.f) {
        WorldVariable::CleatTempChildren();
        closed = 0;
        Application::SetScreenSize(540, 960);
        world = std::make_unique<World>();
        SceneObject& holderObj = world->CreateObject("Skins");
        selected = &holderObj.AddComponent<WorldFloat>();
        selected->variableName = "SelectedSkin";
        selected->currentValue = 0.f;
        selected->maxValue = static_cast<float>(catalogue.size() - 1);
        selected->save = true;
        for (const Skin& s : catalogue) {
            // Models become children of the holder in catalogue order, so a skin's index in the
            // list is also the number the tests expect in SelectedSkin.
            SceneObject& model = world->CreateObject(s.name, &holderObj);
            SkinData& data = model.AddComponent<SkinData>();
            data.Name = s.name;
            data.Owned = s.owned;
            data.Cost = s.cost;
        }
        holder = &holderObj.AddComponent<SkinSelect>();
        coins = &world->CreateObject("Coins").AddComponent<WorldFloat>();
        coins->variableName = "Coins";
        coins->currentValue = coinsAtStart;
        coins->maxValue = 1e9f;
        coins->save = true;

        UIView& view = UIKit::View(*world, "SkinsView");
        SceneObject& root = view.Owner();
        shop = &root.AddComponent<UISkinView>();
        shop->SkinSelect = holder;
        shop->coinsWorlFloat = coins;
        shop->LabelData = UIBuild::Label(root, "Data", Place::Center({200.f, 50.f}), "", 30.f);
        shop->LabelName = UIBuild::Label(root, "Name", Place::Center({200.f, 50.f}), "", 30.f);
        shop->LeftButton = UIBuild::Rect(root, "Left", Place::Center({50.f, 50.f}));
        shop->RightButton = UIBuild::Rect(root, "Right", Place::Center({50.f, 50.f}));
        shop->CoinImage = UIBuild::Rect(root, "Coin", Place::Center({50.f, 50.f}));
        // Closing is only counted, nothing is hidden, so a test can go on reading the label and
        // the shown model after the view has asked to close.
        shop->closeView = [this] { ++closed; };
        shop->Setup();
        testsupport::StepFrames(*world, 10);  // variables restored, the saved skin shown
        // Comes after the frames so that the view opens on the restored selection and coins, not
        // on the starting values assigned above.
        shop->OnShowStart();
    }
    std::string Label() const { return shop->LabelData->Text(); }
    // Gives the first active model in child order, or an empty string if none is active. A second
    // active model would go unnoticed.
    std::string Shown() const {
        for (SceneObject* child : holder->Owner().Children()) {
            if (child->ActiveSelf()) return child->Name();
        }
        return "";
    }
    // Reads back through Storage rather than from the components, so it proves what a restart
    // would find.
    SaveData Stored() const { return Storage::Load(SaveData{}, "Pibbet", "Skins"); }
    // The default of -1 marks a value that was never written, which keeps it apart from a stored
    // 0.
    float StoredFloat(const char* key) const { return Storage::Load(SaveFloat{-1.f}, "Pibbet", key).value; }

    // Owns every object the raw pointers below refer to; they are valid until the next Build or a
    // reset of this pointer.
    std::unique_ptr<World> world;
    SkinSelect* holder = nullptr;
    WorldFloat* selected = nullptr;
    WorldFloat* coins = nullptr;
    UISkinView* shop = nullptr;
    int closed = 0;
};

// Many expectations depend on these rows: index 0 is owned from the start, and 400 and 800 are the
// prices the labels and coin sums are checked against.
const std::vector<Skin> kThree = {{"Pibbet", true, 0}, {"Sunny", false, 400}, {"Nova", false, 800}};

TEST_F(SkinShop, FirstStartStoresTheCatalogueAndShowsTheFirstSkin) {
    Build(kThree);
    const SaveData stored = Stored();
    ASSERT_EQ(stored.shopList.size(), 3u);
    EXPECT_EQ(stored.shopList[1], SkinInventory("Sunny", false, 400));
    EXPECT_EQ(StoredFloat("SelectedSkin"), 0.f);
    EXPECT_EQ(Shown(), "Pibbet");
    EXPECT_EQ(Label(), "Done") << "the skin worn now";
    EXPECT_FALSE(shop->LeftButton->ActiveSelf());
    EXPECT_TRUE(shop->RightButton->ActiveSelf());
}

// The first press on an unowned skin tries to buy it. Success also selects it and saves index 1 at
// once, but the view stays open; only the press on the owned skin closes it.
TEST_F(SkinShop, BuyingNeedsTheFullPriceAndASecondPressSelectsAndCloses) {
    struct Case {
        float coins;
        bool bought;
        float left;
    };
    // One coin short, the exact price and a surplus: 399 is refused and kept, 400 leaves 0, and
    // 1000 leaves 600.
    const Case cases[] = {{399.f, false, 399.f}, {400.f, true, 0.f}, {1000.f, true, 600.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // The cases share one data folder. Without this, the third case would start with Sunny
        // already owned and the 0 coins saved by the second.
        Storage::DeleteAll("Pibbet");
        Build(kThree, c.coins);
        // Cleared after Build so that the counts below cover this case's presses alone.
        Analytics::ClearRecorded();
        LogCapture log;
        shop->OnClickRightSkin();
        EXPECT_EQ(Label(), "400");
        EXPECT_TRUE(shop->CoinImage->ActiveSelf());
        shop->OnClickSelect();
        EXPECT_EQ(coins->GetValue(), c.left);
        EXPECT_EQ(StoredFloat("Coins"), c.bought ? c.left : -1.f);  // refused: nothing written
        EXPECT_EQ(Stored().shopList[1].owned, c.bought);
        EXPECT_EQ(log.Contains("Need more coins"), !c.bought);
        EXPECT_EQ(Analytics::Count("Purchase Character"), c.bought ? 1 : 0);
        EXPECT_EQ(StoredFloat("SelectedSkin"), c.bought ? 1.f : 0.f);
        EXPECT_EQ(Shown(), "Sunny");  // the view stays on the skin either way
        EXPECT_EQ(closed, 0);
        if (!c.bought) continue;
        EXPECT_EQ(Label(), "Done") << "bought and worn";
        EXPECT_FALSE(shop->CoinImage->ActiveSelf());
        // Twice: now owned, the press selects it (no second charge) and closes.
        shop->OnClickSelect();
        EXPECT_EQ(coins->GetValue(), c.left);
        EXPECT_EQ(Analytics::Count("Purchase Character"), 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(Shown(), "Sunny");
        EXPECT_EQ(selected->GetValue(), 1.f);
    }
}

TEST_F(SkinShop, BrowsingStopsAtTheEndsAndClosingShowsTheSelectedSkinAgain) {
    Build(kThree);
    shop->OnClickLeftSkin();
    EXPECT_EQ(Shown(), "Pibbet");
    // Three presses for two steps: the index goes 0, 1, 2 and then stays at 2.
    shop->OnClickRightSkin();
    shop->OnClickRightSkin();
    shop->OnClickRightSkin();
    EXPECT_EQ(Shown(), "Nova");
    EXPECT_EQ(Label(), "800");
    EXPECT_TRUE(shop->LeftButton->ActiveSelf());
    EXPECT_FALSE(shop->RightButton->ActiveSelf());
    EXPECT_EQ(StoredFloat("SelectedSkin"), 0.f);  // browsing saves nothing
    shop->OnClickClose();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Shown(), "Pibbet");
    EXPECT_EQ(selected->GetValue(), 0.f);
}

TEST_F(SkinShop, StoredInventoryIsReconciledWithTheCatalogue) {
    // The file knows a skin the catalogue dropped, lacks one it added, holds
    // its entries out of order with a price of its own, and names one twice.
    // The selection (index 2 of the stored list) is kept by name.
    testsupport::WriteAll(std::filesystem::path(Storage::path()) / "Pibbet" / "Skins",
                          R"({"shopList":[{"name":"Nova","cost":999,"owned":false},)"
                          R"({"name":"Gone","cost":5,"owned":true},)"
                          R"({"name":"Pibbet","cost":0,"owned":true},)"
                          R"({"name":"Nova","cost":1,"owned":true}]})");
    // Index 2 of the stored list is Pibbet, which is index 0 in the catalogue, so the saved number
    // has to change from 2 to 0 for the player to keep the same skin.
    Storage::Save(SaveFloat{2.f}, "Pibbet", "SelectedSkin");
    LogCapture log;
    Build(kThree, 5000.f);
    const SaveData stored = Stored();
    ASSERT_EQ(stored.shopList.size(), 3u);
    EXPECT_EQ(stored.shopList[0], SkinInventory("Pibbet", true, 0));
    EXPECT_EQ(stored.shopList[1], SkinInventory("Sunny", false, 400));
    // Nova is stored twice, first unowned and then owned. The result is unowned, so the first
    // entry counts and the later duplicate gives nothing away.
    EXPECT_EQ(stored.shopList[2], SkinInventory("Nova", false, 800));  // the catalogue's price
    EXPECT_EQ(stored.selected, "Pibbet");
    EXPECT_EQ(StoredFloat("SelectedSkin"), 0.f);
    EXPECT_EQ(Shown(), "Pibbet");
    shop->OnClickRightSkin();
    shop->OnClickRightSkin();
    EXPECT_EQ(Label(), "800");
    // Buys Nova at the catalogue's 800, so 5000 becomes 4200, and stores 2 as the selection.
    shop->OnClickSelect();
    EXPECT_EQ(coins->GetValue(), 4200.f);

    // Once it matches, showing the view again changes nothing and keeps the selection.
    const std::string before = testsupport::ReadAll(std::filesystem::path(Storage::path()) / "Pibbet" / "Skins");
    shop->OnShowStart();
    EXPECT_EQ(StoredFloat("SelectedSkin"), 2.f);
    EXPECT_EQ(testsupport::ReadAll(std::filesystem::path(Storage::path()) / "Pibbet" / "Skins"), before);
}

// Prices are the catalogue's: a save that sets its own (negative, zero, a
// fortune) changes neither what a skin costs nor what is left after buying.
TEST_F(SkinShop, StoredPricesNeverSetWhatASkinCosts) {
    // Each price would show up differently if it were used: the negative one would add coins, zero
    // would leave all 1000, and the largest int would refuse the sale. All three must end at 600.
    for (const char* cost : {"-1000000000", "0", "2147483647"}) {
        SCOPED_TRACE(cost);
        testsupport::WriteAll(std::filesystem::path(Storage::path()) / "Pibbet" / "Skins",
                              std::string(R"({"shopList":[{"name":"Pibbet","cost":0,"owned":true},)") +
                                  R"({"name":"Sunny","cost":)" + cost + R"(,"owned":false},)" +
                                  R"({"name":"Nova","cost":800,"owned":false}]})");
        Build(kThree, 1000.f);
        EXPECT_EQ(Stored().shopList[1].cost, 400) << "the file is mended at once";
        shop->OnClickRightSkin();
        EXPECT_EQ(Label(), "400");
        shop->OnClickSelect();
        EXPECT_EQ(coins->GetValue(), 600.f);
        EXPECT_TRUE(Stored().shopList[1].owned);
        // The world goes before its folder does. The folder has to be emptied because the next
        // pass would otherwise restore the 600 coins left by this one.
        world.reset();
        std::filesystem::remove_all(std::filesystem::path(Storage::path()) / "Pibbet");
    }
}

// A new skin in the catalogue (at the front, say) keeps the player on the
// skin they chose; one that is gone falls back to the first skin.
TEST_F(SkinShop, ASelectionIsKeptByNameWhenTheCatalogueChanges) {
    Build(kThree, 5000.f);
    shop->OnClickRightSkin();
    shop->OnClickRightSkin();
    shop->OnClickSelect();  // buys Nova, index 2
    ASSERT_EQ(StoredFloat("SelectedSkin"), 2.f);
    EXPECT_EQ(Stored().selected, "Nova");

    const std::vector<Skin> grown = {{"Comet", false, 100}, {"Pibbet", true, 0}, {"Sunny", false, 400}, {"Nova", false, 800}};
    // Comet at the front moves Nova from index 2 to 3. The catalogue lists Nova as unowned, so its
    // ownership here can only come from the saved file.
    Build(grown, 0.f);
    EXPECT_EQ(StoredFloat("SelectedSkin"), 3.f);
    EXPECT_EQ(Shown(), "Nova");
    EXPECT_TRUE(Stored().shopList[3].owned);

    // Older files name no selection: the saved index in the stored list does.
    testsupport::WriteAll(std::filesystem::path(Storage::path()) / "Pibbet" / "Skins",
                          R"({"shopList":[{"name":"Pibbet","cost":0,"owned":true},{"name":"Sunny","cost":400,"owned":true}]})");
    // Index 1 of the two stored skins is Sunny, which sits at index 2 in the grown catalogue.
    Storage::Save(SaveFloat{1.f}, "Pibbet", "SelectedSkin");
    Build(grown, 0.f);
    EXPECT_EQ(StoredFloat("SelectedSkin"), 2.f);
    EXPECT_EQ(Shown(), "Sunny");

    // Sunny, the current selection, is missing here, so there is no name to follow and the index
    // returns to 0.
    const std::vector<Skin> shrunk = {{"Pibbet", true, 0}, {"Comet", false, 100}};
    Build(shrunk, 0.f);
    EXPECT_EQ(StoredFloat("SelectedSkin"), 0.f);
    EXPECT_EQ(Shown(), "Pibbet");
}

// A catalogue of tens of thousands of broken entries costs a couple of
// dozen lines, not one each; names too long for a label or holding control
// characters are skipped, so they never reach the screen or the summary.
TEST(SkinCatalogue, BrokenEntriesCostAFewLinesAndOddNamesAreSkipped) {
    std::string nameless = R"({"skins":[)";
    for (int i = 0; i < 60000; ++i) nameless += "{},";
    nameless += R"({"name":"Last"}]})";
    LogCapture log;
    const auto skins = Art::ParseSkinCatalogue(nameless, "big.json");
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0].name, "Last");
    // Twenty problems are reported one by one and a single summary covers the rest: 60000 - 20 =
    // 59980, making 21 warnings.
    EXPECT_EQ(log.Count(LogLevel::Warning), 21);
    EXPECT_EQ(log.Count(LogLevel::Warning, "big.json: 59980 more problems"), 1);

    log.Clear();
    const std::string longName(900 * 1024, 'x');
    // In a raw string the escapes reach the parser as JSON, which turns them into a real bell and
    // tab. The accented letter is not a control character, so that skin stays, as UTF-8.
    const auto odd = Art::ParseSkinCatalogue(
        R"({"skins":[{"name":")" + longName + R"("},{"name":"Bell\u0007"},{"name":"Tab\tbed"},{"name":"Kept \u00e9"}]})", "odd.json");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].name, "Kept \xc3\xa9");
    EXPECT_EQ(log.Count(LogLevel::Warning, "control characters; the skin is skipped"), 3);
    // The 900 KiB name must not be copied whole into its own warning.
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 200u);
}

TEST_F(SkinShop, ASavedIndexOutsideTheCatalogueFallsBackToTheFirstSkin) {
    Build(kThree);
    LogCapture log;
    // Calls the holder directly with an index past the last of three skins, 2; it logs the problem
    // and resets the selection to 0.
    holder->DisableAllExcept(7);
    EXPECT_TRUE(log.Contains("Safe Validation Index out of range"));
    EXPECT_EQ(selected->GetValue(), 0.f);
}

TEST(SkinCatalogue, UnusableEntriesAreSkippedAndAnUnusableFileLeavesTheDefaultRunner) {
    LogCapture log;
    const auto skins = Art::ParseSkinCatalogue(
        R"({"skins":[{"name":"A","owned":true,"look":{"top":"#102030","head":"round","cap":false}},)"
        R"({"owned":true},{"name":"A"},{"name":"B","cost":-4,"look":{"top":"red","build":"huge"}}]})",
        "test");
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0].look.top, 0x102030u);
    EXPECT_EQ(skins[0].look.head, Art::HeadShape::Round);
    EXPECT_FALSE(skins[0].look.cap);
    EXPECT_EQ(skins[1].name, "B");
    EXPECT_EQ(skins[1].cost, 0);
    EXPECT_EQ(skins[1].look.top, Art::RunnerLook{}.top);
    // One warning per problem, not per entry: the missing name, the second A, and B's negative
    // cost, unreadable colour and unknown build. B itself is kept, with defaults in place of the
    // bad values.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    // Text that is not JSON, JSON of the wrong shape, and a list whose only entry has no name.
    // Each must still give one owned skin, so there is something to wear.
    for (const char* bad : {"not json", "[]", R"({"skins":[{"cost":3}]})"}) {
        SCOPED_TRACE(bad);
        const auto fallback = Art::ParseSkinCatalogue(bad, "bad");
        ASSERT_EQ(fallback.size(), 1u);
        EXPECT_TRUE(fallback[0].owned);
    }
}

// Prices must rise strictly in file order among the skins that are not owned, starting above 0;
// owned ones are left out of the comparison. More than eight skins are accepted, but exactly two
// may be owned.
TEST(SkinCatalogue, TheGamesCatalogueHasEightSkinsTwoOwnedAndRisingPrices) {
    const auto skins = Art::LoadSkinCatalogue(Art::DefaultSkinCatalogue());
    ASSERT_GE(skins.size(), 8u);
    int owned = 0, lastPrice = 0;
    for (const auto& s : skins) {
        if (s.owned) {
            ++owned;
            continue;
        }
        EXPECT_GT(s.cost, lastPrice) << s.name;
        lastPrice = s.cost;
    }
    EXPECT_EQ(owned, 2);
}

}  // namespace
