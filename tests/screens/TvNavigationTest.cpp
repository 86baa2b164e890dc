// The game on a TV, driven by the remote's arrows, OK and back alone: every
// control of every screen is reachable with the arrows, a dialog keeps the
// arrows to itself until it closes, and a screen that goes away never takes
// the selection from the control the player chose.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "access/AccessPage.h"
#include "persistence/WorldFloat.h"
#include "preferences/AccessSettings.h"
#include "platform/core/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Advertising.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SceneTransition.h"
#include "platform/ui/Selectable.h"
#include "run/GameStats.h"
#include "run/RunFixture.h"
#include "screens/SaveMe.h"
#include "screens/SponsorCard.h"
#include "support/AllocationCounter.h"
#include "support/DeviceShape.h"
#include "uikit/UIDump.h"
#include "uikit/UIView.h"

namespace {
using namespace Tarnwick;
using engine::SceneObject;

class TvNavigation : public testsupport::RunFixture {
protected:
    void SetUp() override {
        m_Shape.emplace(true, 1280, 720);
        RunFixture::SetUp();
    }
    void TearDown() override {
        RunFixture::TearDown();
        m_Shape.reset();
    }
    GameUIManager& Ui() { return *GameUIManager::Get; }
    engine::EventSystem& Es() { return *engine::EventSystem::current; }
    SceneObject* Selected() { return Es().CurrentSelected(); }
    std::string SelectedName() { return Selected() ? Selected()->Name() : "nothing"; }
    // A remote key, through the input system as a window delivers it.
    void Press(engine::Key key) {
        engine::InputSystem& input = engine::InputSystem::Of(world);
        input.Queue(engine::DeviceEvent::KeyEvent(true, key, world.GetTime().realTime));
        input.Queue(engine::DeviceEvent::KeyEvent(false, key, world.GetTime().realTime));
        Step(1);
    }
    // Every control the arrows lead to from the selection now, it included;
    // the selection is left where it was.
    std::set<SceneObject*> Reachable() {
        SceneObject* start = Selected();
        std::set<SceneObject*> seen;
        std::vector<SceneObject*> todo;
        if (start) {
            seen.insert(start);
            todo.push_back(start);
        }
        while (!todo.empty()) {
            SceneObject* at = todo.back();
            todo.pop_back();
            for (auto dir : {engine::MoveDirection::Left, engine::MoveDirection::Right, engine::MoveDirection::Up,
                             engine::MoveDirection::Down}) {
                Es().SetSelectedGameObject(at);
                Es().Navigate(dir);
                if (SceneObject* next = Selected(); next && seen.insert(next).second) todo.push_back(next);
            }
        }
        Es().SetSelectedGameObject(start);
        return seen;
    }
    // The controls under `root` the arrows are meant to reach.
    static std::set<SceneObject*> Controls(SceneObject& root) {
        std::vector<engine::Selectable*> all;
        root.GetComponentsInChildren(all);
        std::set<SceneObject*> out;
        for (engine::Selectable* s : all) {
            if (s->navigation && s->IsActiveAndInteractable()) out.insert(&s->Owner());
        }
        return out;
    }
    static std::string Names(const std::set<SceneObject*>& set) {
        std::string out;
        for (SceneObject* o : set) out += o->Name() + " ";
        return out;
    }
    void CrashIntoTheOffer() {
        if (!Game().InGame) StartRun();
        Game().EndGame();
        StepSeconds(2.f);
        ASSERT_EQ(Ui().VisibleViewName(), "SaveMeView");
    }
    std::optional<testsupport::DeviceShape> m_Shape;
};

TEST_F(TvNavigation, TheArrowsReachEveryControlOfEveryScreen) {
    struct Case {
        const char* name;
        std::function<void()> to;
        const char* view;
    };
    const Case cases[] = {
        {"main menu", [this] { Ui().ShowMainMenu(); }, "MainMenuView"},
        {"settings", [this] { Ui().MainMenuViewOnClickSettings(); }, "OptionsView"},
        {"more settings",
         [this] {
             Ui().HideAllViews();
             AccessPage::Get->Open();
         },
         nullptr},
        {"quit question", [this] { Ui().MainMenuViewOnClickBack(); }, "QuitGameView"},
        {"upgrades", [this] { Ui().MainMenuViewOnClickShop(); }, "ShopView"},
        {"skins", [this] { Ui().MainMenuViewOnClickSkins(); }, "SkinsView"},
        {"pause",
         [this] {
             Ui().ShowMainMenu();
             StartRun();
             Game().PauseGame();
         },
         "PauseView"},
        {"revive offer", [this] { CrashIntoTheOffer(); }, "SaveMeView"},
        {"game over", [this] { Ui().ShowGameOver(); }, "GameOverView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.to();
        StepSeconds(0.5f);  // shown, and the screen left behind gone
        SceneObject* root = c.view ? &Ui().VisibleView()->Owner() : &AccessPage::Get->view->Owner();
        if (c.view) {
            ASSERT_EQ(Ui().VisibleViewName(), c.view);
        }
        ASSERT_NE(Selected(), nullptr) << "a screen always has a control selected";
        EXPECT_TRUE(Selected()->IsChildOf(*root)) << SelectedName();
        const std::set<SceneObject*> reached = Reachable(), all = Controls(*root);
        EXPECT_EQ(reached, all) << "reached: " << Names(reached) << "\nall: " << Names(all);
        if (!c.view) {
            AccessPage::Get->Back();
            StepSeconds(0.5f);
        }
        if (Game().InGame || Game().GameEnd || Game().IsStarting()) {
            Ui().PauseViewOnClickExitGame();
            for (int i = 0; i < 200 && engine::SceneTransition::Find()->IsBusy(); ++i) Step(1);
            Step(2);
        }
    }
}

TEST_F(TvNavigation, ADialogKeepsTheSelectionAndTheArrowsUntilItCloses) {
    Ui().MainMenuViewOnClickSettings();
    StepSeconds(0.5f);
    SceneObject& settings = Ui().optionsView->Owner();
    SceneObject& reset = *settings.Find("Panel/ResetDataButton");
    Es().SetSelectedGameObject(&reset);
    Press(engine::Key::Enter);
    StepSeconds(0.5f);  // the click is reported after the double-click window
    ASSERT_TRUE(Ui().resetConfirmation->ActiveSelf());
    EXPECT_EQ(SelectedName(), "ResetNoButton") << "the question takes the selection, on the harmless answer";
    EXPECT_EQ(Reachable(), Controls(*Ui().resetConfirmation)) << "no arrow leaves the question";
    for (engine::Key k : {engine::Key::Up, engine::Key::Up, engine::Key::Left, engine::Key::Down, engine::Key::Right}) {
        Press(k);
        EXPECT_TRUE(Selected()->IsChildOf(*Ui().resetConfirmation)) << SelectedName();
    }
    Es().SetSelectedGameObject(settings.Find("Panel/PrivacyButton"));
    EXPECT_TRUE(Selected()->IsChildOf(*Ui().resetConfirmation)) << "nothing behind it takes the selection";
    Press(engine::Key::Escape);
    EXPECT_FALSE(Ui().resetConfirmation->ActiveSelf());
    EXPECT_EQ(Selected(), &reset) << "closing gives the selection back to the button that asked";

    // A sponsor card over the menu: Enter cannot press the Play it covers.
    Ui().SettingsViewOnClickBack();
    StepSeconds(0.5f);
    ASSERT_EQ(SelectedName(), "PlayButton");
    engine::Advertising::Initialize(world, "", engine::Advertising::Mode::Fill);
    engine::Advertising::ShowInterstitial({});
    Step(2);
    ASSERT_TRUE(engine::Advertising::IsShowing());
    EXPECT_NE(SelectedName(), "PlayButton");
    Press(engine::Key::Enter);
    Press(engine::Key::Down);
    Press(engine::Key::Enter);
    StepSeconds(0.5f);
    EXPECT_FALSE(Game().InGame || Game().IsStarting()) << "no run started under the card";
    StepSeconds(3.f);  // the card may close: its main action comes, and takes the selection
    EXPECT_EQ(SelectedName(), "ContinueButton");
    Press(engine::Key::Enter);
    StepSeconds(0.8f);
    EXPECT_FALSE(engine::Advertising::IsShowing());
    EXPECT_EQ(SelectedName(), "PlayButton") << "the menu gets its selection back";
}

// The new-best banner comes and goes over the game over: a Left pressed
// while it is up moves the selection, and its hide leaves it there.
TEST_F(TvNavigation, TheNewBestBannersHideLeavesTheSelectionWhereThePlayerPutIt) {
    Game().BestScore->SetValueAndSave(0.f);
    StartRun();
    StepSeconds(1.f);
    ASSERT_GT(GameStats::Instance().score(), 0);
    CrashIntoTheOffer();
    Ui().saveMeView->Owner().GetComponent<SaveMe>()->OnClickClose();
    StepSeconds(1.3f);  // shown and counted: the banner is up
    ASSERT_TRUE(Ui().highscoreView->IsShown());
    ASSERT_EQ(SelectedName(), "RestartButton");
    Press(engine::Key::Left);
    EXPECT_EQ(SelectedName(), "HomeButton");
    StepSeconds(2.5f);  // the banner's two seconds and its hide
    EXPECT_FALSE(Ui().highscoreView->IsShown());
    EXPECT_EQ(SelectedName(), "HomeButton");
}

// Screens leave with their hide animation (a fade with reduced motion),
// taking no input while they go.
TEST_F(TvNavigation, AScreenLeavesAnimatedAndTakesNoInputOnItsWayOut) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "full motion");
        Tarnwick::AccessValues values = Tarnwick::Access::Get();
        values.reduceMotion = calm;
        Tarnwick::Access::Set(values);
        Ui().ShowMainMenu();
        StepSeconds(0.5f);
        UIView& menu = *Ui().mainMenuView;
        Ui().MainMenuViewOnClickSettings();
        EXPECT_TRUE(menu.Owner().ActiveInHierarchy()) << "still on screen, on its way out";
        EXPECT_FALSE(menu.Owner().Find("PlayButton")->GetComponent<engine::Selectable>()->IsInteractable());
        Step(2);
        EXPECT_EQ(menu.VisibilityState, VisibilityState::Hiding);
        const float alpha = menu.Owner().GetComponent<engine::CanvasGroup>()->alpha;
        EXPECT_GT(alpha, 0.f);
        EXPECT_LT(alpha, 1.f);
        EXPECT_EQ(menu.Owner().LocalScale().x, 1.f) << "it fades; nothing slides or shrinks";
        StepSeconds(0.4f);
        EXPECT_EQ(menu.VisibilityState, VisibilityState::NotVisible);
        EXPECT_FALSE(menu.Owner().ActiveInHierarchy());
        EXPECT_EQ(Ui().VisibleViewName(), "OptionsView");
        EXPECT_EQ(SelectedName(), "MusicToggle");
    }
}

}  // namespace

namespace {

// An arrow pressed while a screen is still coming in counts, and the end of
// its show does not take the selection back.
TEST_F(TvNavigation, AnArrowPressedDuringAShowIsKept) {
    Ui().MainMenuViewOnClickSettings();
    Step(3);
    ASSERT_EQ(Ui().optionsView->VisibilityState, VisibilityState::Showing);
    EXPECT_EQ(SelectedName(), "MusicToggle") << "selected as the screen comes in";
    Press(engine::Key::Down);
    EXPECT_EQ(SelectedName(), "SoundEffectsToggle");
    StepSeconds(0.5f);
    ASSERT_EQ(Ui().optionsView->VisibilityState, VisibilityState::Visible);
    EXPECT_EQ(SelectedName(), "SoundEffectsToggle");
}

// A click is reported after the double-click window; if the player has left
// its screen by then (back to the quit question), it presses nothing.
TEST_F(TvNavigation, AClickReportedAfterItsScreenWasLeftPressesNothing) {
    StepSeconds(0.5f);
    ASSERT_TRUE(ClickControl("MainMenuView/PlayButton", engine::DeviceKind::Touchscreen, 0.0));
    Step(2);
    Press(engine::Key::Escape);
    StepSeconds(1.f);
    EXPECT_EQ(Ui().VisibleViewName(), "QuitGameView");
    EXPECT_FALSE(Game().InGame || Game().IsStarting()) << "no run under the quit question";
}

}  // namespace

namespace {

// The selection's upkeep (the keeper, the reticle, a dialog holding the
// selection, a card with no control yet) costs no allocation per frame.
TEST_F(TvNavigation, FramesWithAScreenADialogOrACardUpAllocateNothing) {
    struct Case {
        const char* name;
        std::function<void()> to;
    };
    const Case cases[] = {
        {"menu", [this] { Ui().ShowMainMenu(); }},
        {"reset question",
         [this] {
             Ui().MainMenuViewOnClickSettings();
             StepSeconds(0.5f);
             Ui().SettingsViewAskResetData();
         }},
        {"rewarded card",
         [this] {
             Ui().SettingsViewOnClickBack();
             engine::Advertising::Initialize(world, "", engine::Advertising::Mode::Fill);
             engine::Advertising::ShowRewardedVideo({});
         }},
    };
    StepSeconds(1.5f);  // past the free-keys button's first check, which stores a fresh window
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.to();
        StepSeconds(0.5f);
        std::size_t allocations = 0;
        for (int i = 0; i < 60; ++i) {
            testsupport::AllocationCounter counter;
            world.Frame(dt);
            allocations += counter.Count();
        }
        EXPECT_EQ(allocations, 0u);
    }
    EXPECT_TRUE(engine::Advertising::IsShowing());
}

}  // namespace
