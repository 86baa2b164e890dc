// On a TV every control of every view lies inside the 5 % margin a set may
// crop, at the landscape reference size and on a full HD set.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITextLabel.h"
#include "run/RunFixture.h"
#include "support/DeviceShape.h"
#include "uikit/UIView.h"

using namespace Tarnwick;

namespace {

// Runs the real game world under a simulated TV shape, once per screen size, and inspects its UI
// tree. The fixture sets the shape up before the world and removes it after, so both tests see the
// UI as laid out for that screen. One test shows the views in turn and measures their active
// controls against the margin; the other reads the settings page without opening it.
struct TvScreen {
    const char* name;
    int width, height;
};

class TvSafeArea : public testsupport::RunFixture, public ::testing::WithParamInterface<TvScreen> {
protected:
    void SetUp() override {
        // The shape must be in place before the base set-up runs, and tear-down undoes the two in
        // reverse order.
        m_Shape.emplace(true, GetParam().width, GetParam().height);
        RunFixture::SetUp();
    }
    void TearDown() override {
        RunFixture::TearDown();
        m_Shape.reset();
    }
    std::optional<testsupport::DeviceShape> m_Shape;
};

TEST_P(TvSafeArea, EveryControlOfEveryViewIsInsideTheMargin) {
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    // 5 % of each side: 64 by 36 pixels at 1280x720, 96 by 54 at 1920x1080.
    const float mx = 0.05f * w, my = 0.05f * h;
    std::vector<UIView*> views;
    world.FindObject("UI")->GetComponentsInChildren(views, true);
    // Guards against an empty or short list, with which the loop below would prove little.
    ASSERT_GT(views.size(), 8u);
    int checked = 0;
    for (UIView* view : views) {
        if (view->Owner().Name() == "CaptionView") continue;  // no controls, read only
        view->Owner().SetActive(true);
        view->Show(true);
        Step(2);
        std::vector<engine::Selectable*> controls;
        view->Owner().GetComponentsInChildren(controls);
        for (engine::Selectable* c : controls) {
            if (!c->Owner().ActiveInHierarchy()) continue;
            const engine::UIRect r = c->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
            ++checked;
            // Half a pixel of slack absorbs rounding: at 1280 wide a control may span x 63.5 to
            // 1216.5.
            EXPECT_TRUE(r.x >= mx - 0.5f && r.y >= my - 0.5f && r.x + r.width <= w - mx + 0.5f &&
                        r.y + r.height <= h - my + 0.5f)
                << view->Owner().Name() << "/" << c->Owner().Name() << " at x " << r.x << ".." << r.x + r.width
                << ", y " << r.y << ".." << r.y + r.height;
        }
        view->Hide(true);
        Step(1);
    }
    // Inactive controls are skipped, so this total shows that enough were really measured.
    EXPECT_GT(checked, 40);
}

// A TV has no window to fill and its own display timing; its pad's buttons
// read as a player names them.
TEST_P(TvSafeArea, MoreSettingsOffersWhatATvHasInPlainWords) {
    engine::SceneObject* page = world.FindObject("UI")->Find("AccessView");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Find("PlayPage/Fullscreen"), nullptr);
    EXPECT_EQ(page->Find("PlayPage/Vsync"), nullptr);
    // Also proves that paths under PlayPage resolve, so the two null results above mean the rows
    // are absent.
    ASSERT_NE(page->Find("PlayPage/MasterVolume"), nullptr);
    std::vector<engine::UITextLabel*> labels;
    page->GetComponentsInChildren(labels, true);
    int padRows = 0;
    for (const engine::UITextLabel* l : labels) {
        // Searching back from position 0 can match only at the start, so this keeps labels that
        // begin with "Pad ".
        if (l->Text().rfind("Pad ", 0) != 0) continue;
        ++padRows;
        EXPECT_EQ(l->Text().find("dpad"), std::string::npos) << l->Text();
        EXPECT_EQ(l->Text().find(": start"), std::string::npos) << l->Text();
    }
    EXPECT_EQ(padRows, 5);
}

const TvScreen kTvScreens[] = {{"Reference", 1280, 720}, {"FullHd", 1920, 1080}};
// The screen's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tv, TvSafeArea, ::testing::ValuesIn(kTvScreens),
                         [](const ::testing::TestParamInfo<TvScreen>& i) { return std::string(i.param.name); });

}  // namespace
