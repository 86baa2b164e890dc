/*
 * Drives a row of score digits in a small world and checks it from two sides: the value the row
 * reports and the glyphs that would really be drawn. The fixture builds a fresh world, canvas and
 * five-digit row for each test that uses it, and those tests share its Opaque helper, which lays
 * out the interface before reading vertex colours. Setting a score comes first and reading the
 * glyphs second. The remaining tests cover character helpers, allocation while the score changes,
 * and the pulse of a selected button, which advances as frames are stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITextLabel.h"
#include "screens/DigitRow.h"
#include "screens/DisplayScore.h"
#include "screens/LabelNumber.h"
#include "run/Utils.h"
#include "support/AllocationCounter.h"
#include "support/Frames.h"

using namespace engine;
using namespace Tarnwick;

namespace {

struct DigitsFixture : ::testing::Test {
    World world;
    DisplayScore* display = nullptr;
    DigitsFixture() {
        Application::SetScreenSize(540, 960);
        SceneObject& canvas = UIBuild::Canvas(world, "HUD");
        display = &UIKit::DigitRow(canvas, "Score", Place::At({1.f, 1.f}, {-20.f, -20.f}, {240.f, 72.f}), 58.f);
        testsupport::StepFrames(world, 1);
    }
    // Which glyphs of digit object i would be drawn now (opaque vertex colours).
    std::string Opaque(std::size_t i) {
        // Digits[k] holds the glyph for k, so the ten labels are tried in order and each visible
        // one adds its character. One visible glyph gives a string such as "7"; none gives an
        // empty string and two give a longer one, so comparing with a single character also proves
        // there is exactly one.
        UIGeometry g;
        UISystem::Of(world).BuildGeometry(g);  // lays labels out the way a frame does
        std::string shown;
        const LabelNumber& d = *display->Digits[i];
        for (std::size_t k = 0; k < 10; ++k) {
            const UITextLabel& label = *d.Digits[k];
            // Alpha sits in the top eight bits of the vertex colour. The count is tested first, so
            // a label without a character is not asked for its colour.
            if (label.CharacterCount() == 1 && (label.CharacterColor(0) >> 24) != 0) shown += static_cast<char>('0' + k);
        }
        return shown;
    }
};

TEST_F(DigitsFixture, RowsShowTheValueRightAlignedAndOnlyOneGlyphPerDigitIsOpaque) {
    struct Case {
        int value;
        const char* shown;
        std::size_t digits;
    };
    // The cases share one row and run in order: 123456 widens it from five digits to six, and it
    // still has six at the 7 that follows. The checks on Digits[5] after the loop depend on that
    // growth.
    const Case cases[] = {{0, "00000", 5}, {7, "00007", 5}, {10, "00010", 5}, {99999, "99999", 5},
                          {123456, "123456", 6}, {7, "123457", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        display->SetScore(c.value);
        EXPECT_EQ(display->Shown(), c.shown);
        // Stops here on a wrong size, because the next loop indexes the digits up to this count.
        ASSERT_EQ(display->Digits.size(), c.digits);
        for (std::size_t i = 0; i < c.digits; ++i) EXPECT_EQ(Opaque(i), std::string(1, c.shown[i])) << "digit " << i;
    }
    // Named by index, the units digit last and rightmost.
    EXPECT_EQ(display->Digits[5]->Owner().Name(), "Digit 5");
    const float left = display->Digits[0]->Owner().GetComponent<RectTransform>()->ScreenCenter().x;
    const float right = display->Digits[5]->Owner().GetComponent<RectTransform>()->ScreenCenter().x;
    EXPECT_LT(left, right);
}

// Only the glyph shown is switched on, so the interface's walks (hit tests,
// drawing) pass over the nine hidden ones of every digit.
TEST_F(DigitsFixture, OnlyTheGlyphShownIsSwitchedOn) {
    std::vector<UITextLabel*> labels;
    display->Owner().GetComponentsInChildren(labels, true);
    // Five digits of ten glyph labels each: a hidden glyph still exists as an object.
    ASSERT_EQ(labels.size(), 50u);
    // Neighbouring values change different parts of the row: 40 to 41 touches the units alone, 41
    // to 52 the last two digits.
    for (int value : {0, 40, 41, 52, 99999, 7}) {
        SCOPED_TRACE(value);
        display->SetScore(value);
        // Collected digit by digit, so 40 must give exactly "00040"; a second active glyph
        // anywhere would make the string longer than the shown text.
        std::string on;
        for (const auto& digit : display->Digits) {
            for (std::size_t k = 0; k < 10; ++k) {
                if (digit->Digits[k]->Owner().ActiveInHierarchy()) on += static_cast<char>('0' + k);
            }
        }
        EXPECT_EQ(on, display->Shown()) << "one glyph switched on per digit, the one shown";
        for (std::size_t i = 0; i < display->Digits.size(); ++i) EXPECT_EQ(Opaque(i), display->Shown().substr(i, 1));
    }
}

TEST(DigitUtils, CharactersAndArrays) {
    LogCapture log;
    EXPECT_EQ(Utils::CharToInt('0'), 0);
    EXPECT_EQ(Utils::CharToInt('9'), 9);
    // A character that is no digit also returns 0, so the log line is what tells it apart from
    // '0'.
    EXPECT_EQ(Utils::CharToInt('a'), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Input char is not a digit from 0 to 9."), 1);

    std::vector<char> chars(1, '0');
    Utils::IntToCharArray(0, chars);
    EXPECT_EQ(std::string(chars.begin(), chars.end()), "0");
    Utils::IntToCharArray(4096, chars);
    EXPECT_EQ(std::string(chars.begin(), chars.end()), "4096");
    // Writing starts at the front: 1 and 2 replace the 4 and 0 of "4096", and the old 96 stays
    // behind.
    Utils::IntToCharArray(12, chars);  // never shrinks: the caller resizes
    EXPECT_EQ(std::string(chars.begin(), chars.end()), "1296");
}

}  // namespace

namespace {
// Digits switch by colour alone: a number gaining a digit within the row
// neither lays out nor allocates.
TEST_F(DigitsFixture, UpdatingWithinTheRowAllocatesNothing) {
    display->SetScore(99);
    // Frames run before the counter exists, so work left over from building the row and showing 99
    // is not counted.
    testsupport::StepFrames(world, 2);
    testsupport::AllocationCounter counter;
    display->SetScore(100);
    // Four digits still fit the row of five, so no digit object has to be added.
    display->SetScore(4711);
    EXPECT_EQ(counter.Count(), 0u);
}
}  // namespace

#include "platform/ui/EventSystem.h"
#include "screens/DOAnimationSequence.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"

namespace {
TEST(ButtonPulse, SelectingAButtonPulsesItOnceAndASelectionDuringThePulseAddsNone) {
    World world;
    Application::SetScreenSize(540, 960);
    UIKit::RegisterReticle();
    UIKit::EnsureEventSystem(world);
    SceneObject& canvas = UIBuild::Canvas(world, "Menu");
    UIButton& button = UIKit::Button(canvas, "Start", Place::Center({300.f, 100.f}), "Start");
    auto& pulse = button.Owner().AddComponent<DOAnimationSequence>();
    pulse.UIScale = {0.4f, 0.2f, 2, 0.5f};
    testsupport::StepFrames(world, 1);

    button.Select();
    // Keeps the handle of the first pulse, to be compared with the one held after the second
    // selection.
    Tween first = pulse.onSelectTweener;
    ASSERT_TRUE(first.IsActive());
    float largest = 1.f;
    // The scale rises and falls, so it is sampled after every frame and the largest value kept.
    for (int i = 0; i < 6; ++i) {
        testsupport::StepFrames(world, 1);
        largest = std::max(largest, button.Owner().LocalScale().x);
    }
    // Clears the selection so that the next Select is a new selection, not a repeat of the current
    // one.
    EventSystem::current->SetSelectedGameObject(nullptr);
    button.Select();  // still pulsing: no second pulse
    EXPECT_EQ(pulse.onSelectTweener, first);
    testsupport::StepSeconds(world, 0.3f);
    EXPECT_GT(largest, 1.05f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(button.Owner().LocalScale(), Vec3(1.f)) << "springs back to its size";
}
}  // namespace
