/*
 * These tests drive a WorldFloatHUD through a real engine World and check what it shows: digits in
 * a label, a row of icons or a filled bar. The fixture builds one variable holding 2 and an
 * inactive HUD with five icons; a test sets the HUD's options, enables it, which draws at once,
 * then changes the variable and steps a frame to see the redraw. Later tests cover the icon
 * capacity, which is loaded from and saved to the test's data folder, and the limit it puts on
 * increases.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "screens/WorldFloatHUD.h"
#include "support/Frames.h"

namespace {
using Tarnwick::FloatHUDType;
using Tarnwick::SaveFloat;
using Tarnwick::Storage;
using Tarnwick::WorldFloat;
using Tarnwick::WorldFloatHUD;
using Tarnwick::WorldVariable;

class HUDTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        WorldVariable::CleatTempChildren();
        world = std::make_unique<engine::World>();
        auto& varObject = world->CreateObject("lives");
        variable = &varObject.AddComponent<WorldFloat>();
        variable->variableName = "lives";
        variable->currentValue = 2.f;
        variable->maxValue = 10.f;
        hudObject = &world->CreateObject("hud");
        hudObject->SetActive(false);  // configured first, enabled by the test
        hud = &hudObject->AddComponent<WorldFloatHUD>();
        hud->worldFloat = variable;
        hud->iconFull = "heart";
        hud->iconEmpty = "heart-empty";
        for (int i = 0; i < 5; ++i) {
            auto& icon = world->CreateObject("icon" + std::to_string(i), hudObject);
            // The order of creation matters: Icons() and the tests that index this list read it
            // from left to right.
            hud->icons.emplace_back(&icon.AddComponent<engine::UIImage>());
        }
    }
    void TearDown() override {
        // The raw pointers below refer to objects made through this world, so nothing may use them
        // after the reset.
        world.reset();
        WorldVariable::CleatTempChildren();
        DataFolderTest::TearDown();
    }
    // "F" full, "E" empty, "-" inactive, per icon.
    std::string Icons() const {
        std::string row;
        for (const auto& icon : hud->icons) {
            if (!icon->Owner().ActiveSelf()) row += '-';
            else row += icon->sprite == "heart" ? 'F' : 'E';
        }
        return row;
    }
    void Frame() { world->Frame(testsupport::kFrame); }

    std::unique_ptr<engine::World> world;
    WorldFloat* variable = nullptr;
    engine::SceneObject* hudObject = nullptr;
    WorldFloatHUD* hud = nullptr;
};

TEST_F(HUDTest, NumbersShowAtLeastTwoDigits) {
    auto& labelObject = world->CreateObject("label");
    auto& label = labelObject.AddComponent<engine::UITextLabel>();
    hud->type = FloatHUDType::Numbers;
    hud->textNumbers = &label;
    // Wide enough to hold each case below, so the expected texts depend on the HUD's formatting
    // and not on the variable's limits.
    variable->minValue = -1e9f;
    variable->maxValue = std::numeric_limits<float>::max();
    hudObject->SetActive(true);
    struct Case {
        float value;
        const char* shown;
    };
    // Fractions are dropped, not rounded (7.9 gives 07), negatives show as 00, and a value too big
    // for an int shows the largest 32-bit one. Each value differs from the one before it, because
    // an unchanged value would not be redrawn.
    const Case cases[] = {{7.9f, "07"}, {-3.f, "00"}, {12.f, "12"}, {0.f, "00"}, {9.99f, "09"}, {10.f, "10"},
                          {123456.f, "123456"}, {3e38f, "2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        variable->currentValue = c.value;
        Frame();
        EXPECT_EQ(label.Text(), c.shown);
    }
}

TEST_F(HUDTest, RedrawsAndRaisesOnlyWhenTheValueChanges) {
    auto& label = world->CreateObject("label").AddComponent<engine::UITextLabel>();
    hud->type = FloatHUDType::Numbers;
    hud->textNumbers = &label;
    int raised = 0;
    // Subscribed before the HUD is enabled, or the raise from the first draw would be missed.
    auto listening = hud->OnValueChange.Subscribe([&] { ++raised; });
    hudObject->SetActive(true);
    EXPECT_EQ(raised, 1);  // drawn at once when enabled
    testsupport::StepFrames(*world, 5);
    EXPECT_EQ(raised, 1);
    variable->tempValue = 1.f;  // the shown value is the sum
    Frame();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(label.Text(), "03");
    // A marker: if the HUD redrew without a change, the next frame would overwrite it with "03".
    label.SetText("scribbled");
    Frame();
    EXPECT_EQ(label.Text(), "scribbled");
}

TEST_F(HUDTest, IconRowShowsFullEmptyAndUnusedIcons) {
    struct Case {
        const char* why;
        bool canIncrease;
        float value;
        const char* row;
    };
    const Case cases[] = {
        {"no capacity", false, 2.f, "FFEEE"},
        {"capacity 3", true, 2.f, "FFE--"},
        {"full capacity", true, 3.f, "FFF--"},
        {"fractions count down", false, 1.9f, "FEEEE"},
        {"nothing", false, 0.f, "EEEEE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        hudObject->SetActive(false);
        // The capacity cases switch the last two icons off. Turning all of them on again means
        // that a '-' can only come from the current case.
        for (auto& icon : hud->icons) icon->Owner().SetActive(true);
        hud->canIncrease = c.canIncrease;
        hud->discreteSaveKey = "slots";
        variable->currentValue = c.value;
        hudObject->SetActive(true);
        EXPECT_EQ(Icons(), c.row);
    }
}

TEST_F(HUDTest, MissingIconsAndVariablesAreSkipped) {
    // The emptied slot still counts: with value 2, slots 0 and 1 are the full ones, so icon 2 must
    // be empty rather than move up to be the second heart.
    hud->icons[1].Reset();
    hudObject->SetActive(true);
    EXPECT_EQ(hud->icons.size(), 5u);
    EXPECT_EQ(hud->icons[0]->sprite, "heart");
    EXPECT_EQ(hud->icons[2]->sprite, "heart-empty");

    hud->worldFloat.Reset();
    EXPECT_TRUE(hud->IsNull());
    EXPECT_EQ(hud->Value(), 0.f);
    hud->icons[0]->sprite = "untouched";
    // Value() is 0 without a variable, so -1 makes the next frame look like a change. The sprite
    // then stays only if the missing variable itself stops the drawing.
    hud->previousValue = -1.f;
    Frame();
    EXPECT_EQ(hud->icons[0]->sprite, "untouched");
}

TEST_F(HUDTest, CapacityLoadsGrowsAndSaves) {
    // Saved before enabling, which is when the capacity is read. The fraction is dropped, so 4.7
    // becomes 4.
    Storage::Save(SaveFloat(4.7f), "Pibbet", "slots");
    hud->canIncrease = true;
    hud->discreteSaveKey = "slots";
    hudObject->SetActive(true);
    EXPECT_EQ(hud->startValue, 4);
    EXPECT_EQ(hud->tempStartValue, 4);
    EXPECT_EQ(Icons(), "FFEE-");

    hud->IncreaseDiscreteValue();
    EXPECT_EQ(Storage::Load(SaveFloat(0.f), "Pibbet", "slots").value, 5.f);
    Frame();
    EXPECT_EQ(Icons(), "FFEEE");
    hud->ResetTempValue();  // only for manually saved capacities
    EXPECT_EQ(hud->tempStartValue, 5);
}

TEST_F(HUDTest, ManuallySavedCapacityCanBeTakenBack) {
    hud->canIncrease = true;
    hud->saveDiscreteManually = true;
    hud->discreteSaveKey = "slots";
    hudObject->SetActive(true);  // no file: the scene's 3
    EXPECT_EQ(Icons(), "FFE--");
    hud->IncreaseDiscreteValue();
    EXPECT_FALSE(std::filesystem::exists(Root() / "Pibbet" / "Pibbet" / "slots"));
    Frame();
    EXPECT_EQ(Icons(), "FFEE-");
    hud->ResetTempValue();
    Frame();
    EXPECT_EQ(Icons(), "FFE--");
    // The reset went back to 3, so this gives 4 again and not 5.
    hud->IncreaseDiscreteValue();
    hud->SaveDiscrete();
    EXPECT_EQ(Storage::Load(SaveFloat(0.f), "Pibbet", "slots").value, 4.f);
}

TEST_F(HUDTest, IncreaseWorldFloatStaysWithinTheCapacity) {
    struct Case {
        float value;
        int step;
        float expected;
    };
    // A step that would pass the capacity is refused whole, not cut short: 1 + 3 = 4 is over 3, so
    // the value stays 1. The variable's own maximum of 10 is not the limit here.
    const Case cases[] = {{3.f, 1, 3.f}, {2.f, 1, 3.f}, {1.f, 2, 3.f}, {1.f, 3, 1.f}, {2.f, -1, 1.f}};
    hudObject->SetActive(true);  // capacity 3
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.step);
        variable->currentValue = c.value;
        hud->IncreaseWorldFloat(c.step);
        EXPECT_EQ(variable->currentValue, c.expected);
    }
    // Through the shared asset when there is no variable.
    Tarnwick::WorldFloatSO asset;
    asset.Register(variable);
    hud->worldFloat.Reset();
    hud->worldFloatSO = &asset;
    variable->currentValue = 1.f;
    hud->IncreaseWorldFloat(1);
    EXPECT_EQ(variable->currentValue, 2.f);
}

TEST_F(HUDTest, BarFillsTowardItsMaximum) {
    auto& bar = world->CreateObject("bar").AddComponent<engine::UIImage>();
    hud->type = FloatHUDType::Continuous;
    hud->bar = &bar;
    // The bar divides by this maximum and not by the variable's 10: 2 / 8 = 0.25. Later 20 / 8 =
    // 2.5 ends at a full bar.
    hud->maxValue = 8.f;
    hudObject->SetActive(true);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.25f);
    variable->currentValue = 20.f;
    Frame();
    EXPECT_FLOAT_EQ(bar.FillAmount(), 1.f);
    hud->maxValue = 0.f;  // a bar with no range shows empty rather than garbage
    // The value has to change too, since a new maximum alone would not trigger a redraw.
    variable->currentValue = 0.f;
    Frame();
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.f);
}

}  // namespace
