/*
 * Checks how views, controls, the selection reticle and toasts behave over stepped frames. Most
 * tests build controls under one view or the canvas, change something, step a few frames and then
 * compare state, because shows, hides and queued input take effect while the world is stepped.
 * Durations are real seconds, and steps that end midway through an animation use wide bounds
 * instead of exact values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIToggle.h"
#include "screens/ToastManager.h"
#include "uikit/SelectIndicatorHelper.h"
#include "uikit/UIButton.h"
#include "uikit/UIKitFixture.h"
#include "uikit/UISelectReticle.h"
#include "uikit/UIView.h"

using namespace engine;
using namespace Tarnwick;

namespace {

// The view starts each test hidden and with an empty event list: the constructor lets it run a
// frame, hides it instantly and clears what the subscriptions recorded on the way. The
// subscriptions are declared after the list they write to, so they are destroyed before it.
struct ViewTest : uitest::UIKitFixture {
    UIView* view = nullptr;
    std::vector<std::string> events;
    Subscription started, completed;
    ViewTest() {
        view = &UIKit::View(world, "PauseView", 3);
        started = view->OnShowStartEvent.Subscribe([this] { events.push_back("start"); });
        completed = view->OnShowCompleteEvent.Subscribe([this] { events.push_back("complete"); });
        Step(1);
        view->Hide(true);
        Step(1);
        events.clear();
    }
    float Alpha() const { return view->Group()->alpha; }
};

TEST_F(ViewTest, AnInstantShowEndsVisibleAtRestWithBothEventsOnce) {
    ASSERT_EQ(view->VisibilityState, VisibilityState::NotVisible);
    EXPECT_FALSE(view->Owner().ActiveSelf());
    view->Show(true);
    EXPECT_EQ(view->VisibilityState, VisibilityState::NotVisible) << "the state changes at the next tween update";
    Step(1);
    EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
    EXPECT_TRUE(view->Owner().ActiveSelf());
    EXPECT_EQ(view->Rect()->anchoredPosition, Vec2(0.f));
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));

    // A second show on a visible view is refused with one log line, and the event list keeps its
    // two entries.
    LogCapture log;
    view->Show(false);
    Step(5);
    EXPECT_EQ(log.Count("Already Visible"), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ViewTest, ShowStepsPlayFadeRotationMoveScaleInTurnOnRealTimeWhilePaused) {
    // Each step has its own length so that the order can be read from the clock: fade 0 to 0.3 s,
    // rotation to 0.5 s, move to 0.6 s, scale to 1.0 s. The samples fall at 0.15 s (alpha near
    // 0.5), 0.4 s (angle near 5 degrees), 0.8 s (scale near 0.75) and 1.05 s, when all steps are
    // over.
    view->ShowMove = {true, Ease::Linear, 0.f, 0.1f, MovePosition::Top, MovePosition::Center};
    view->ShowRotate = {true, Ease::Linear, 0.f, 0.2f, Vec3(0.f), Vec3(0.f, 0.f, 10.f)};
    view->ShowFade = {true, Ease::Linear, 0.f, 0.3f, 0.f, 1.f};
    view->ShowScale = {true, Ease::Linear, 0.f, 0.4f, Vec2(0.5f), Vec2(1.f), Vec2(0.5f)};
    world.GetTime().timeScale = 0.f;  // the game is paused; views run on real time
    view->Show(false);
    auto angle = [&] { return glm::degrees(glm::eulerAngles(view->Owner().LocalRotation()).z); };
    StepSeconds(0.15f);
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 0.8f);
    EXPECT_NEAR(angle(), 0.f, 1e-3f) << "the rotation waits for the fade";
    StepSeconds(0.25f);  // 0.4 s: fade done, rotating
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_GT(angle(), 1.f);
    EXPECT_LT(angle(), 9.f);
    EXPECT_FLOAT_EQ(view->Owner().LocalScale().x, 0.5f) << "the scale waits at its start";
    StepSeconds(0.4f);  // 0.8 s: scaling
    EXPECT_EQ(view->VisibilityState, VisibilityState::Showing);
    EXPECT_GT(view->Owner().LocalScale().x, 0.55f);
    EXPECT_LT(view->Owner().LocalScale().x, 0.95f);
    StepSeconds(0.25f);
    EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
    EXPECT_FLOAT_EQ(view->Owner().LocalScale().x, 1.f);
    // The scale step works on two components, and the z scale ends at 0.
    EXPECT_EQ(view->Owner().LocalScale().z, 0.f);
    world.GetTime().timeScale = 1.f;
}

TEST_F(ViewTest, HideCutsAShowShortAndAViewThatKeepsItsObjectOnlySwitchesItsCanvas) {
    view->Show(false);
    Step(3);
    ASSERT_EQ(view->VisibilityState, VisibilityState::Showing);
    const float midway = Alpha();
    view->Hide(false);
    Step(1);
    EXPECT_EQ(view->VisibilityState, VisibilityState::Hiding);
    EXPECT_LE(Alpha(), midway) << "the hide starts from where the show left off";
    // Half a second is long enough for the hide to finish, after which the object itself is
    // inactive.
    StepSeconds(0.5f);
    EXPECT_EQ(view->VisibilityState, VisibilityState::NotVisible);
    EXPECT_FALSE(view->Owner().ActiveSelf());

    // With DisableGOOnHide off, a hide leaves the object active and turns off the view's canvas
    // instead, and the next show turns the canvas on again.
    view->DisableGOOnHide = false;
    view->Show(true);
    Step(1);
    view->Hide(true);
    Step(1);
    EXPECT_TRUE(view->Owner().ActiveSelf());
    EXPECT_FALSE(view->ViewCanvas()->Enabled());
    view->Show(true);
    Step(1);
    EXPECT_TRUE(view->ViewCanvas()->Enabled());
}

TEST_F(ViewTest, AVisibleViewKeepsOneOfItsControlsSelectedAndArrowsPickTheNearest) {
    // A grid of three by three, with the centre disabled.
    UIButton* grid[3][3];
    // Rows count downwards and columns to the right, while y grows upwards: B00 sits at (-150,
    // 120), B11 at (0, 0) and B22 at (150, -120).
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            grid[r][c] = &UIKit::Button(view->Owner(), "B" + std::to_string(r) + std::to_string(c),
                                        Place::Center({100.f, 80.f}, {(c - 1) * 150.f, (1 - r) * 120.f}), "");
        }
    }
    grid[1][1]->interactable = false;
    view->StartCompleted = false;  // gather the new controls at the next show
    view->Show(true);
    Step(3);
    EXPECT_EQ(Selected(), &grid[0][0]->Owner()) << "the first usable control";

    struct Move {
        engine::Key key;
        const char* lands;
    };
    // Each move starts where the one before it landed, beginning at B00, so the order of the
    // entries matters. The first Down leaves B01, skips B11 and lands on B21.
    const Move moves[] = {{engine::Key::Right, "B01"}, {engine::Key::Down, "B21"} /* past the disabled centre */,
                          {engine::Key::Down, "B21"} /* nothing further: stays */, {engine::Key::Left, "B20"},
                          {engine::Key::Up, "B10"}, {engine::Key::Right, "B12"}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.lands);
        Key(m.key);
        ASSERT_NE(Selected(), nullptr);
        EXPECT_EQ(Selected()->Name(), m.lands);
    }
    // The pad's D-pad moves the same way; its A submits.
    int submits = 0;
    // The last arrow left the selection on B12, so one D-pad step up reaches B02, the button whose
    // clicks are counted.
    grid[0][2]->BindClick([&] { ++submits; });
    Pad(GamepadButton::DpadUp);
    EXPECT_EQ(Selected()->Name(), "B02");
    Pad(GamepadButton::A);
    EXPECT_EQ(submits, 1);

    // The view does not return to B02, the last selection, but picks its first usable control
    // again.
    EventSystem::current->SetSelectedGameObject(nullptr);
    Step(3);
    EXPECT_EQ(Selected(), &grid[0][0]->Owner()) << "a lost selection comes back";

    // With the search ignored, the view gathers no controls and a show leaves the selection empty.
    view->IgnoreSelectableSearch = true;
    view->Hide(true);
    Step(1);
    view->Show(true);
    Step(3);
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(ViewTest, AFinishedHideDetachesTheReticleAndATogglesFlipsOnClickAndSubmit) {
    UIButton& button = UIKit::Button(view->Owner(), "Resume", Place::Center({200.f, 90.f}), "Resume");
    view->StartCompleted = false;
    view->Show(true);
    Step(2);
    // Selecting the button hangs the reticle under its rect. The finished hide must take it off
    // again, which the null parent below shows.
    button.Select();
    ASSERT_EQ(UISelectReticle::Existing()->Parent(), button.Rect());
    view->Hide(false);
    StepSeconds(0.5f);
    EXPECT_EQ(UISelectReticle::Existing()->Parent(), nullptr);

    // The toggle sits on the canvas and not in the view, which is hidden by now.
    SceneObject& obj = UIBuild::Rect(*canvas, "Music", Place::Center({80.f, 80.f}, {0.f, -300.f}));
    UIImage& on = UIKit::Icon(obj, "On", Place::Fill(), "music");
    auto& toggle = obj.AddComponent<UIToggle>();
    toggle.graphic = on;
    // The icon fills the rect and takes raycasts, so a tap at the rect's centre lands on it.
    on.raycastTarget = true;
    std::vector<bool> values;
    Subscription s = toggle.onValueChanged.Subscribe([&](bool v) { values.push_back(v); });
    Step(1);
    Tap(Center(obj));
    // The toggle starts on, so the tap turns it off and Enter turns it back on; the recorded
    // values are false, then true.
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(on.Enabled());
    toggle.Select();
    Key(engine::Key::Enter);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(ViewTest, SelectIndicatorPunchesAreCutShortAndStartOverFromFullSize) {
    SceneObject& obj = UIBuild::Rect(*canvas, "Age", Place::Center({120.f, 120.f}));
    obj.AddComponent<Selectable>();
    auto& helper = obj.AddComponent<SelectIndicatorHelper>();
    int selects = 0;
    Subscription s = helper.OnSelectEvent.Subscribe([&] { ++selects; });
    Step(1);
    EventSystem::current->SetSelectedGameObject(&obj);
    Step(3);  // halfway through the 0.1 s punch
    EXPECT_GT(obj.LocalScale().x, 1.05f) << "punching";
    // No frame runs between clearing the selection and setting it again, so the scale check below
    // proves that the running punch is undone at once and not at the next tween update. The second
    // select counts as a new one, which makes two.
    EventSystem::current->SetSelectedGameObject(nullptr);
    EventSystem::current->SetSelectedGameObject(&obj);
    EXPECT_EQ(obj.LocalScale(), Vec3(1.f)) << "the cut punch put the scale back";
    EXPECT_EQ(UISelectReticle::Existing()->Parent(), obj.GetComponent<RectTransform>());
    StepSeconds(0.3f);
    EXPECT_EQ(obj.LocalScale(), Vec3(1.f));
    EXPECT_EQ(selects, 2);
}

// Runs without the fixture, because the fixture registers a working reticle. An empty entry is
// registered in its place, and the second Instance call must return the same dummy without a
// second warning.
TEST(Reticle, WithoutItsResourceADummyIsMadeOnceWithItsImageOff) {
    World world;
    UISelectReticle::Setup();
    UISelectReticleSO::Register("UISelecReticleDB", {});
    LogCapture log;
    UISelectReticle* first = UISelectReticle::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner().Name(), "DummyUIReticle");
    EXPECT_FALSE(first->Owner().GetComponent<UIImage>()->Enabled());
    EXPECT_EQ(UISelectReticle::Instance(), first);
    EXPECT_EQ(log.Count(LogLevel::Warning, "No default selection reticle"), 1);
    // The registration is static and outlives this world, so the usual reticle is put back for the
    // tests that run later in the same process.
    UIKit::RegisterReticle();
    UISelectReticle::Setup();
}

// The label is handed to the manager before the first frame, so the manager has its text target
// when it starts running.
struct ToastTest : uitest::UIKitFixture {
    ToastManager* toasts = nullptr;
    UITextLabel* text = nullptr;
    ToastTest() {
        UIView& view = UIKit::View(world, "ToastView", 20);
        text = &UIBuild::Label(view.Owner(), "Text", Place::Center({400.f, 80.f}), "", 28.f);
        toasts = &view.Owner().AddComponent<ToastManager>();
        toasts->textToast = *text;
        Step(2);
    }
};

TEST_F(ToastTest, ToastsShowOneAfterAnotherInOrderEachForItsOwnTime) {
    // The time grows with the length of the text. The 60 character value is used again below, and
    // "Not enough coins" with its 16 characters gets the short time, hence 2, 3 and 2 seconds.
    EXPECT_EQ(ToastManager::TimeFor(std::string(15, 'a')), 2.f);
    EXPECT_EQ(ToastManager::TimeFor(std::string(60, 'a')), 3.f);
    EXPECT_EQ(ToastManager::TimeFor(std::string(200, 'a')), 7.f);

    const std::string messages[] = {"Not enough coins", std::string(60, 'k'), "Purchased"};
    // All three messages are queued before any frame runs, so the later two must wait for their
    // turn.
    for (const auto& m : messages) toasts->ShowMessage(m);
    world.GetTime().timeScale = 0.f;  // toasts keep their time while paused
    std::vector<std::pair<std::string, double>> shown;  // message, seconds fully visible
    double visibleSince = -1.0;
    // The frame limit ends the loop even if the queue never empties; at 60 frames a second it
    // allows 12 seconds for about 7 seconds of full visibility plus the fades.
    for (int i = 0; i < 60 * 12 && toasts->IsShowing(); ++i) {
        Step(1);
        const bool visible = toasts->View->VisibilityState == VisibilityState::Visible;
        // A visibleSince below zero means that no toast is fully visible. An entry is added with 0
        // seconds when the view becomes Visible and gets its length when it leaves that state.
        if (visible && visibleSince < 0.0) {
            visibleSince = Now();
            shown.push_back({text->Text(), 0.0});
        } else if (!visible && visibleSince >= 0.0) {
            shown.back().second = Now() - visibleSince;
            visibleSince = -1.0;
        }
    }
    ASSERT_EQ(shown.size(), 3u);
    const double times[] = {2.0, 3.0, 2.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].first, messages[i]);
        // Visibility is sampled once a frame, so each end of the interval can be off by a frame;
        // 0.05 s is about three of them.
        EXPECT_NEAR(shown[i].second, times[i], 0.05);
    }
    EXPECT_FALSE(toasts->IsShowing());
    EXPECT_TRUE(toasts->Owner().ActiveSelf()) << "only the canvas goes off";
    world.GetTime().timeScale = 1.f;
}

}  // namespace
