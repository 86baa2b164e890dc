/*
 * Feeds taps, holds, keys and pointer moves to a button and checks which click events it raises,
 * in which order and when. The fixture binds a handler for each kind of click, and each handler
 * appends a name and the real time to one shared list. A single click is held back until a second
 * one can no longer follow, so the tests step time past that wait before they read the list, and
 * clear it between phases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "uikit/UIButton.h"
#include "uikit/UIKitFixture.h"
#include "uikit/UISelectReticle.h"

using namespace engine;
using namespace Tarnwick;

namespace {

struct ButtonTest : uitest::UIKitFixture {
    UIButton* button = nullptr;
    // The names are string literals, so keeping the bare pointers is enough.
    std::vector<std::pair<const char*, double>> events;  // what was raised, at which real time
    ButtonTest() {
        button = &UIKit::Button(*canvas, "Play", Place::Center({240.f, 96.f}), "Play");
        button->EnableDoubleClick();
        button->BindClick([this] { events.push_back({"click", Now()}); });
        button->BindDoubleClick([this] { events.push_back({"double", Now()}); });
        button->BindLongClick([this] { events.push_back({"long", Now()}); });
        Step(1);
    }
    Vec2 At() const { return Center(button->Owner()); }
};

TEST_F(ButtonTest, ClickWindowsTellSingleDoubleAndLongClicksApart) {
    struct Case {
        const char* name;
        std::vector<float> taps;   // seconds from the start at which a tap (press and release) happens
        float hold;                // > 0: one press held this long instead
        std::vector<const char*> raised;
    };
    // The wait for a second tap is about 0.25 s: a gap of 0.1 s falls inside it and makes one
    // double click, a gap of 0.3 s falls outside and makes two single ones. The two holds bracket
    // the long click limit, and a long press still ends in an ordinary click after the long one.
    const Case cases[] = {
        {"one tap", {0.f}, 0.f, {"click"}},
        {"two taps 0.1 s apart", {0.f, 0.1f}, 0.f, {"double"}},
        {"two taps 0.3 s apart", {0.f, 0.3f}, 0.f, {"click", "click"}},
        {"held 1.1 s", {}, 1.1f, {"long", "click"}},
        {"held 0.9 s", {}, 0.9f, {"click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        StepSeconds(2.f);  // clear of the last case's windows
        const double start = Now();
        if (c.hold > 0.f) {
            Press(At());
            StepSeconds(c.hold);
            Release(At());
            Step(1);
        } else {
            // Tap times count from start, not from the previous tap. The 1e-6 in the loop keeps
            // rounding in the summed frame times from adding a frame.
            for (float t : c.taps) {
                while (Now() < start + t - 1e-6) Step(1);
                Tap(At());
            }
        }
        // Outlasts the wait after the last tap; otherwise a click still held back would be missing
        // from the list.
        StepSeconds(1.5f);
        std::vector<const char*> raised;
        for (auto& e : events) raised.push_back(e.first);
        // Must stop the test on a mismatch, since the loop below indexes both lists with one
        // count.
        ASSERT_EQ(raised.size(), c.raised.size());
        // Compares the text, because equal literals need not share an address.
        for (std::size_t i = 0; i < raised.size(); ++i) EXPECT_STREQ(raised[i], c.raised[i]);
    }
}

TEST_F(ButtonTest, ASingleClickArrivesAfterTheWindowAndADoubleClickLogsTheCancelledWait) {
    LogCapture log;
    const double tapped = Now();
    Tap(At());
    StepSeconds(0.2f);
    EXPECT_TRUE(events.empty()) << "held back for a possible second click";
    // 0.3 s in total, just past the 0.25 s wait.
    StepSeconds(0.1f);
    ASSERT_EQ(events.size(), 1u);
    // The wait can only end on a frame, hence a tolerance of one and a half frames at 60 per
    // second, 0.025 s.
    EXPECT_NEAR(events[0].second - tapped, 0.25, 1.5 / 60.0);
    EXPECT_EQ(button->ShownState(), Selectable::State::Pressed) << "a reported click shows the pressed state";
    StepSeconds(0.3f);
    EXPECT_NE(button->ShownState(), Selectable::State::Pressed) << "and fades back";

    events.clear();
    StepSeconds(1.f);
    Tap(At());
    Step(3);
    Tap(At());
    EXPECT_EQ(log.Count("cancelled by a double click"), 1);
    StepSeconds(1.f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].first, "double");
}

TEST_F(ButtonTest, WhileTheGameClockStandsStillAnySecondTapIsADoubleClick) {
    world.GetTime().timeScale = 0.f;
    Tap(At());
    StepSeconds(0.2f);
    Tap(At());
    // Leaves time for a stray single click to show up; the list must still hold only the double.
    StepSeconds(1.f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].first, "double");
    world.GetTime().timeScale = 1.f;
}

TEST_F(ButtonTest, SubmitFromKeysRaisesTheClickAtOnceAndTheReticleFollowsSelection) {
    // Placed 200 lower than the first button, so that the Down key has somewhere to go.
    UIButton& other = UIKit::Button(*canvas, "Shop", Place::Center({240.f, 96.f}, {0.f, -200.f}), "Shop");
    Step(1);
    button->Select();
    ASSERT_EQ(Selected(), &button->Owner());
    UISelectReticle* reticle = UISelectReticle::Existing();
    ASSERT_NE(reticle, nullptr);
    EXPECT_EQ(reticle->Owner().Parent(), &button->Owner());
    Key(Key::Enter);
    // Checked with no wait in between: a key submit skips the delay a tap has, even with double
    // clicks enabled.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].first, "click");

    Key(Key::Down);
    EXPECT_EQ(Selected(), &other.Owner());
    EXPECT_EQ(reticle->Owner().Parent(), &other.Owner()) << "the reticle moves from A to B";
    EventSystem::current->SetSelectedGameObject(nullptr);
    EXPECT_EQ(reticle->Owner().Parent(), nullptr) << "deselecting leaves it detached";
    const Vec3 still = reticle->Owner().LocalScale();
    // An exact comparison over ten frames shows that no animation still scales the detached
    // reticle.
    Step(10);
    EXPECT_EQ(reticle->Owner().LocalScale(), still) << "and still";

    // Without the indicator a button takes no selection from the pointer and
    // never moves the reticle.
    other.SelectableIndicatorEnable = false;
    Move(Center(other.Owner()), DeviceKind::Mouse);
    Step(1);
    EXPECT_EQ(Selected(), nullptr);
    // Selecting it from code must leave the reticle detached as well, not just hovering with the
    // mouse.
    other.Select();
    EXPECT_EQ(reticle->Owner().Parent(), nullptr);
}

}  // namespace
