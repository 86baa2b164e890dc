// The game's loop through its screens, on the real game scene: routing and
// the back key, pause and resume, the revive offer, the game-over screen's
// banking and best score, the more-coins cooldown and the data reset.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/camera/CameraSystem.h"
#include "platform/core/Application.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/services/Clock.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SceneTransition.h"
#include "platform/ui/UITextLabel.h"
#include "platform/ui/UIToggle.h"
#include "run/RunFixture.h"
#include "screens/SaveMe.h"
#include "screens/ToastManager.h"
#include "screens/UIGameOverHelper.h"
#include "sound/SoundVolumeManager.h"
#include "uikit/UIDump.h"
#include "uikit/UIView.h"

namespace {
using namespace Tarnwick;
using engine::Advertising::Mode;

// Drives the real scene through its handlers and reads the results from the visible view, the live
// counters and the files on disk. RunFixture builds the scene first, then the clock is replaced by
// the member now.
class ScreenFlow : public testsupport::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        engine::Clock::SetNowForTests([this] { return now; });
    }
    void TearDown() override {
        engine::Clock::SetNowForTests({});
        // The quit request outlives the scene, so it is cleared here to keep the quit test from
        // affecting the next one.
        engine::Application::ClearQuitRequest();
        RunFixture::TearDown();
    }
    // This accessor and those below look their object up on every call, because a reload replaces
    // the scene. A reference kept across WaitForReload would point into the old one.
    GameUIManager& Ui() { return *GameUIManager::Get; }
    std::string Visible() { return Ui().VisibleViewName(); }
    SaveMe& Offer() { return *Ui().saveMeView->Owner().GetComponent<SaveMe>(); }
    UIGameOverHelper& GameOver() { return *Ui().gameoverView->Owner().GetComponent<UIGameOverHelper>(); }
    WorldFloat& Keys() { return *Game().Keys; }
    WorldFloat& Coins() { return *Runner().WorldFloatCoins; }
    // The default of -1 tells a missing file from a saved zero, which the data reset test relies
    // on.
    static float OnDisk(const char* name) { return Storage::Load(SaveFloat{-1.f}, "Pibbet", name).value; }
    // Every toast sent so far in this scene, the one on show included.
    bool Toasted(const std::string& text) {
        ToastManager& t = *ToastManager::Get;
        // The text must match in full; a toast that merely contains it is not found.
        if (t.textToast && t.textToast->Text() == text) return true;
        for (const auto& q : t.toastQueue) {
            if (q.message == text) return true;
        }
        return false;
    }
    // A run that has crashed and shows its revive offer.
    void CrashIntoTheOffer() {
        // A run already under way is kept, so calling this after a revive crashes the same run
        // again. The key price test needs that for its doubling.
        if (!Game().InGame) StartRun();
        Game().EndGame();
        StepSeconds(1.8f);  // shown after 1.5 s, fully shown 0.15 s later
        ASSERT_EQ(Visible(), "SaveMeView");
    }
    // Past the offer, through the count-up and the banking.
    void ToTheCountedGameOver() {
        CrashIntoTheOffer();
        Offer().OnClickClose();
        // Closing takes effect on a following frame, not inside the click.
        Step(2);
        ASSERT_EQ(Visible(), "GameOverView");
        // Long enough for the coin count-up to finish. Tests of leaving early repeat the steps
        // above without this wait.
        StepSeconds(1.2f);
    }
    // Leaves through the fade and waits for the new scene's first frame.
    void WaitForReload() {
        // Bounded at 200 frames so that a fade that never ends fails the caller's next checks
        // instead of hanging the test.
        for (int i = 0; i < 200 && engine::SceneTransition::Find()->IsBusy(); ++i) Step(1);
        Step(1);
    }

    // Stepping frames does not move this time; only a test that assigns it does. Stored dates can
    // therefore be compared for equality, and ages such as 4:59 are exact.
    engine::Clock::TimePoint now = engine::Clock::Local(2026, 12, 21, 12, 0);  // a Monday
};

// Rows without a before step continue from the state the previous row left, so \"settings back\"
// needs \"settings\" directly above it. Reordering or removing a row can break the next one.
TEST_F(ScreenFlow, EachHandlerShowsItsViewAndLeavingARunFadesWithOrWithoutTheInterstitial) {
    EXPECT_EQ(Visible(), "MainMenuView");
    struct Case {
        const char* name;
        std::function<void()> before;
        void (GameUIManager::*handler)();
        const char* view;    // shown afterwards
        int fadeCallbacks;   // -1: no fade; else the callbacks queued for the covered screen
    };
    auto menu = [this] { Ui().ShowMainMenu(); };
    // Goes through the menu first, so that the run starts from the same view whatever the last row
    // left on show.
    auto paused = [this] {
        Ui().ShowMainMenu();
        StartRun();
        Game().PauseGame();
    };
    auto over = [this] { Ui().ShowGameOver(); };
    const Case cases[] = {
        {"settings", menu, &GameUIManager::MainMenuViewOnClickSettings, "OptionsView", -1},
        {"settings back", nullptr, &GameUIManager::SettingsViewOnClickBack, "MainMenuView", -1},
        {"shop", menu, &GameUIManager::MainMenuViewOnClickShop, "ShopView", -1},
        {"shop back", nullptr, &GameUIManager::ShopViewOnClickBack, "MainMenuView", -1},
        {"skins", menu, &GameUIManager::MainMenuViewOnClickSkins, "SkinsView", -1},
        {"skins back", nullptr, &GameUIManager::SkinsViewOnClickBack, "MainMenuView", -1},
        {"quit asks", menu, &GameUIManager::MainMenuViewOnClickBack, "QuitGameView", -1},
        {"quit no", nullptr, &GameUIManager::QuitGameViewOnClickNo, "MainMenuView", -1},
        {"start", menu, &GameUIManager::MainMenuViewOnClickStartGame, "GameplayView", -1},
        {"start again mid-run does nothing", nullptr, &GameUIManager::MainMenuViewOnClickStartGame, "GameplayView", -1},
        {"exit from pause: no interstitial", paused, &GameUIManager::PauseViewOnClickExitGame, "PauseView", 1},
        {"restart: interstitial offered", over, &GameUIManager::GameoverViewOnClickRestart, "GameOverView", 2},
        {"home: interstitial offered", over, &GameUIManager::GameoverViewOnClickHome, "GameOverView", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        (Ui().*c.handler)();
        // For the rows that fade, the old view is still the visible one here: the change happens
        // once the screen is covered.
        EXPECT_EQ(Visible(), c.view);
        engine::SceneTransition& fade = *engine::SceneTransition::Find();
        EXPECT_EQ(fade.IsBusy(), c.fadeCallbacks >= 0);
        // Rows without a fade end here; the rest check the queue, the reload and the new scene.
        if (c.fadeCallbacks < 0) continue;
        EXPECT_EQ(static_cast<int>(fade.PendingCallbacks()), c.fadeCallbacks);
        (Ui().*c.handler)();  // a second press while the fade runs is ignored
        // The offered interstitial is the one callback that restart and home queue beyond the exit
        // from pause. A second press that was not ignored would raise the number.
        EXPECT_EQ(static_cast<int>(fade.PendingCallbacks()), c.fadeCallbacks);
        WaitForReload();  // runs on real time: the paused run leaves too
        // The row that leaves from pause starts with a time scale of 0, so this shows that the
        // reload restores it.
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
        EXPECT_EQ(Visible(), "MainMenuView") << "a fresh scene opens at the menu";
        EXPECT_FALSE(engine::CameraSystem::Of(world).IsBlending()) << "the menu camera cuts in, it does not sweep";
        EXPECT_FALSE(Game().InGame);
        // Set after the first row that leaves a run, so restart and home still queue their offer
        // but find nothing to show. A card on screen would otherwise cover the rows that follow.
        engine::Advertising::Initialize(world, "", Mode::NoFill);  // no card over the next cases
    }
}

TEST_F(ScreenFlow, TheBackKeyGoesUpOneLevelOnEveryScreen) {
    engine::EventSystem& es = *engine::EventSystem::current;
    struct Case {
        const char* name;
        std::function<void()> to;
        const char* after;
    };
    // The last two rows belong together: the first starts a run and pauses it with the back key,
    // the second does nothing of its own and goes back from that pause.
    const Case cases[] = {
        {"menu: the quit confirmation", [this] { Ui().ShowMainMenu(); }, "QuitGameView"},
        {"quit confirmation: the menu", [this] { Ui().MainMenuViewOnClickBack(); }, "MainMenuView"},
        {"settings: the menu", [this] { Ui().MainMenuViewOnClickSettings(); }, "MainMenuView"},
        {"reset question: back to settings",
         [this] {
             Ui().MainMenuViewOnClickSettings();
             Ui().SettingsViewAskResetData();
         },
         "OptionsView"},
        {"shop: the menu", [this] { Ui().MainMenuViewOnClickShop(); }, "MainMenuView"},
        {"skins: the menu", [this] { Ui().MainMenuViewOnClickSkins(); }, "MainMenuView"},
        {"run: paused", [this] { StartRun(); }, "PauseView"},
        {"pause: the run goes on", [] {}, "GameplayView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.to();
        Step(1);
        es.Cancel();
        EXPECT_EQ(Visible(), c.after);
    }
    // The last row resumed the run, so the crash below happens in it and no new run is started.
    EXPECT_TRUE(Game().InGame);
    // The reset question lies over the settings, so the visible view's name alone would not show
    // that it has closed.
    EXPECT_FALSE(Ui().resetConfirmation->ActiveSelf());

    // The revive offer closes on back, and the game over follows.
    CrashIntoTheOffer();
    es.Cancel();
    Step(1);
    EXPECT_EQ(Visible(), "GameOverView");
}

// One click sound per press: a tap sounds as the finger lifts, not again
// when its single click is reported after the double-click window; a
// submit from keys, pad or remote sounds once too.
TEST_F(ScreenFlow, EveryPressOfAButtonClicksOnce) {
    auto* audio = static_cast<engine::NullAudio*>(engine::AudioSystem::Get().Backend());
    const engine::ClipId click = engine::AudioSystem::Get().FindClip("Click");
    auto clicks = [&] {
        int n = 0;
        for (const engine::VoiceParams& v : audio->History()) n += v.clip == click ? 1 : 0;
        return n;
    };
    struct Case {
        const char* name;
        std::function<void()> press;
        const char* after;
    };
    const Case cases[] = {
        {"a tap", [&] { ClickControl("MainMenuView/SettingsButton", engine::DeviceKind::Touchscreen, 0.0); },
         "OptionsView"},
        {"Enter on the selected control",
         [&] {
             engine::EventSystem::current->SetSelectedGameObject(Ui().optionsView->Owner().Find("Panel/BackButton"));
             engine::EventSystem::current->Submit();
         },
         "MainMenuView"},
        {"a mouse click", [&] { ClickControl("MainMenuView/ShopButton", engine::DeviceKind::Mouse, 0.0); }, "ShopView"},
    };
    StepSeconds(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = clicks();
        c.press();
        StepSeconds(1.f);  // well past the double-click window
        EXPECT_EQ(Visible(), c.after);
        EXPECT_EQ(clicks() - before, 1);
    }
}

// Losing focus pauses through PauseGame; every way back must resume.
TEST_F(ScreenFlow, ARunPausedByLosingFocusResumesFromTheButtonEscapeOrThePadsStart) {
    StartRun();
    engine::EventSystem& es = *engine::EventSystem::current;
    // The same menu event resumes here and pauses at the end of the test, so its effect depends on
    // whether the run is paused.
    const std::function<void()> ways[] = {
        [&] { Ui().PauseViewOnClickResume(); },
        [&] { es.Cancel(); },
        [&] { es.OnMenu.Invoke(); },
    };
    for (const auto& resume : ways) {
        Game().PauseGame();  // what the window does on focus loss
        ASSERT_EQ(Visible(), "PauseView");
        // Asserted before each resume; otherwise a time scale of 1 afterwards could mean that the
        // pause never took hold.
        ASSERT_EQ(engine::Time::TimeScale(), 0.f);
        resume();
        EXPECT_TRUE(Game().InGame);
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
        EXPECT_EQ(Visible(), "GameplayView");
    }
    es.OnMenu.Invoke();  // the pad's start pauses too
    EXPECT_EQ(Visible(), "PauseView");
}

TEST_F(ScreenFlow, KeyRevivesDoubleInPriceWithinARunAndStartAgainAtOneInTheNext) {
    Keys().SetValueAndSave(10.f);
    struct Revive {
        int price;       // shown on the offer
        float keysLeft;  // after the revive
    };
    // Each revive is paid from what the last one left: 10 - 1 = 9, 9 - 2 = 7, 7 - 4 = 3. The next
    // price is 8, more than the 3 keys remaining.
    for (const Revive r : {Revive{1, 9.f}, Revive{2, 7.f}, Revive{4, 3.f}}) {
        CrashIntoTheOffer();
        EXPECT_EQ(Offer().labelKeysNeed->Text(), std::to_string(r.price));
        Offer().OnClickKeyUse();
        EXPECT_EQ(Keys().GetValue(), r.keysLeft);
        // The file is read as well as the counter, so a key spent but not saved would be noticed.
        EXPECT_EQ(OnDisk("Keys"), r.keysLeft);
        EXPECT_EQ(Visible(), "GameplayView");
        // As long as the wait that brings up the offer after a crash, so a crash not undone by the
        // revive would have time to show.
        StepSeconds(1.8f);
        ASSERT_TRUE(Game().InGame) << "the run goes on";
    }
    // 3 keys against a price of 8: refused, nothing spent, the offer stays.
    CrashIntoTheOffer();
    Offer().OnClickKeyUse();
    EXPECT_TRUE(Toasted("Need more Keys!"));
    EXPECT_EQ(Keys().GetValue(), 3.f);
    EXPECT_EQ(Visible(), "SaveMeView");

    // A fractional count is whole keys only: 2.7 keys do not buy a price of 3... nor of 8.
    Ui().PauseViewOnClickExitGame();
    // The exit handler is called straight from the offer, without a pause, simply to get a new
    // scene.
    WaitForReload();
    EXPECT_EQ(Offer().currentKeysNeed, 1) << "a new scene, a new run: the price starts again";
    Keys().SetValue(1.7f);
    CrashIntoTheOffer();
    Offer().OnClickKeyUse();
    // 1.7 keys cover the price of 1 and the fraction is kept: 1.7 - 1 = 0.7. The tolerance is
    // there because neither number is exact as a float.
    EXPECT_NEAR(Keys().GetValue(), 0.7f, 1e-5f);
    EXPECT_EQ(Offer().currentKeysNeed, 2);
}

// The video revive: the card stops the game's time (the offer's timer
// with it), and only a card watched to its end revives, at the same price.
TEST_F(ScreenFlow, AWatchedVideoRevivesAndASkippedOrMissingOneLeavesTheOfferRunning) {
    CrashIntoTheOffer();
    // Taken with the timer already running, so the comparison two seconds later shows whether the
    // card held it still.
    const float fill = Offer().Fill();
    Offer().OnClickAd();
    ASSERT_TRUE(engine::Advertising::IsShowing());
    StepSeconds(2.f);
    EXPECT_EQ(Offer().Fill(), fill) << "the timer waits while the card is up";
    engine::EventSystem::current->Cancel();  // skipped
    // The skip reaches the game through the queue on a later frame, so the view is checked only
    // after a few.
    Step(3);
    EXPECT_EQ(Visible(), "SaveMeView");
    EXPECT_EQ(engine::Analytics::Count("Reward Save me"), 0);

    // From here the count is compared with its earlier value, so only the second video can raise
    // it.
    const int before = engine::Analytics::Count("Reward Save me");
    Offer().OnClickAd();
    // Nobody presses anything this time: the card runs to its own end within these 5.3 seconds,
    // and the revive follows.
    StepSeconds(5.3f);
    EXPECT_EQ(Visible(), "GameplayView");
    EXPECT_EQ(engine::Analytics::Count("Reward Save me"), before + 1);
    EXPECT_EQ(Offer().currentKeysNeed, 1) << "a video revive leaves the key price";
    StepSeconds(1.8f);
    EXPECT_TRUE(Game().InGame);

    engine::Advertising::Initialize(world, "", Mode::NoFill);
    CrashIntoTheOffer();
    Offer().OnClickAd();
    EXPECT_TRUE(Toasted("No Ads Available. Try later"));
    EXPECT_EQ(Visible(), "SaveMeView");
}

// The video's answer is posted to the main thread; if the screen moved on
// before it runs (the offer closed into the game over), nothing revives.
TEST_F(ScreenFlow, ALateVideoAnswerRevivesNothingOnceTheOfferHasGone) {
    CrashIntoTheOffer();
    const int before = engine::Analytics::Count("Reward Save me");
    Offer().RewardedAdCompletedHandler(true, "late");
    Ui().ShowGameOver();
    Step(3);
    EXPECT_EQ(Visible(), "GameOverView");
    EXPECT_TRUE(Game().GameEnd);
    EXPECT_EQ(engine::Analytics::Count("Reward Save me"), before);
}

TEST_F(ScreenFlow, TheOfferRunsOutAfterAboutFiveAndAHalfSecondsOrOnClose) {
    CrashIntoTheOffer();
    StepSeconds(0.3f);  // the view has finished showing
    // The two checks enclose the end of the timer: 5.3 seconds after the helper returns, the fill
    // is still above kEndFill, and 0.4 seconds later the game over is up.
    StepSeconds(5.f);
    EXPECT_EQ(Visible(), "SaveMeView");
    EXPECT_GT(Offer().Fill(), SaveMe::kEndFill);
    StepSeconds(0.4f);
    EXPECT_EQ(Visible(), "GameOverView");

    // A second run: closing ends the offer on the next frame.
    Ui().PauseViewOnClickExitGame();
    WaitForReload();
    CrashIntoTheOffer();
    StepSeconds(0.3f);
    Offer().OnClickClose();
    // One frame is far less than the timer needs, so the game over here is the work of the close
    // button.
    Step(1);
    EXPECT_EQ(Visible(), "GameOverView");
}

TEST_F(ScreenFlow, CoinsAreBankedOnceWhetherTheCountUpRunsOrIsLeftEarly) {
    Coins().SetValueAndSave(100.f);
    StartRun();
    // Set directly in place of collecting coins. The run is already going, so the helper below
    // does not start another and lose the value.
    Game().CoinGameplay = 7;
    ToTheCountedGameOver();
    EXPECT_TRUE(GameOver().Banked());
    // The 100 saved at the start and the 7 from this run.
    EXPECT_EQ(OnDisk("Coins"), 107.f);
    EXPECT_EQ(GameOver().collectedCoinLabel->Text(), "7");
    EXPECT_EQ(GameOver().coinboxLabel->Text(), "+500");
    // With no interstitial available, leaving goes to the new scene without a card in the way.
    engine::Advertising::Initialize(world, "", Mode::NoFill);
    Ui().GameoverViewOnClickRestart();
    WaitForReload();
    EXPECT_EQ(OnDisk("Coins"), 107.f) << "leaving after the count-up banks nothing more";

    // Left at once, before the count-up even started.
    StartRun();
    // Added to the 107 on disk, this must give 112 although the count-up gets no time to run: the
    // view is left two frames after the offer closes.
    Game().CoinGameplay = 5;
    CrashIntoTheOffer();
    Offer().OnClickClose();
    Step(2);
    ASSERT_EQ(Visible(), "GameOverView");
    Ui().GameoverViewOnClickHome();
    WaitForReload();
    EXPECT_EQ(OnDisk("Coins"), 112.f);
    // The counter belongs to the new scene, so this shows that it loaded what was banked on the
    // way out.
    EXPECT_EQ(Coins().GetValue(), 112.f);
}

// Each game over counts a play; a count already at the largest int stays
// there instead of wrapping round to a negative one (which would hold the
// interstitial back for good).
TEST_F(ScreenFlow, ThePlayCountStopsAtTheLargestInt) {
    GameController::SetPlayTimes(2147483647);
    ToTheCountedGameOver();
    EXPECT_EQ(GameController::PlayTimes(), 2147483647);
    EXPECT_EQ(engine::Settings::GetInt("playTimes"), 2147483647);
}

TEST_F(ScreenFlow, TheBestScoreIsSavedAndShownOnlyWhenBeaten) {
    struct Case {
        const char* name;
        float best;
        int score;
        bool saved;
    };
    const Case cases[] = {
        {"nothing beats nothing", 0.f, 0, false},
        {"equal is not better", 44.f, 44, false},
        {"one more is", 43.f, 44, true},
    };
    engine::Advertising::Initialize(world, "", Mode::NoFill);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving the old best first puts a known number in the file, so a row that must not save
        // can check that it is unchanged.
        Game().BestScore->SetValueAndSave(c.best);
        StartRun();
        CrashIntoTheOffer();
        GameStats& stats = GameStats::Instance();
        // The score is worked out from distance, so the wanted number is set up as metres: with
        // the last used mark at 0, 44 metres give a score of 44. This is done after the crash and
        // before the offer closes, so the game over finds exactly this value.
        stats.ResetScore();
        stats.metersLastUsedForScore(0.f);
        stats.meters = static_cast<float>(c.score);
        stats.CalculateScore();
        ASSERT_EQ(GameStats::Instance().score(), c.score);
        Offer().OnClickClose();
        Step(2);
        // The best score is checked after the same 1.2 seconds that the count-up needs.
        StepSeconds(1.2f);
        EXPECT_EQ(OnDisk("BestScore"), c.saved ? static_cast<float>(c.score) : c.best);
        EXPECT_EQ(Ui().highscoreView->IsShown(), c.saved);
        if (c.saved) {
            EXPECT_EQ(Game().LabelHighScoreValue->Text(), std::to_string(c.score));
            StepSeconds(2.5f);
            EXPECT_FALSE(Ui().highscoreView->IsShown()) << "the banner goes after two seconds";
        }
        Ui().GameoverViewOnClickHome();
        WaitForReload();
    }
}

TEST_F(ScreenFlow, MoreCoinsVideoWaitsFiveMinutesAndABadStoredDateNeverBlocksIt) {
    ToTheCountedGameOver();
    const float banked = Coins().GetValue();
    struct Case {
        const char* name;
        const char* stored;  // "LastAdWatch"; null: absent
        int secondsAgo;      // when not null and not text: now minus this
        bool offered;
    };
    // The limit counts as waited: 299 seconds are refused and 300 are enough. A missing key and a
    // date that cannot be read both count as never watched.
    const Case cases[] = {
        {"never watched", nullptr, 0, true},
        {"unreadable text", "24/12/2026 11:58 PM", 0, true},
        {"watched 4:59 ago", "", 299, false},
        {"watched exactly 5:00 ago", "", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null stored deletes the key, text is written as it stands, and the empty string stands
        // for a date secondsAgo before now.
        if (!c.stored) engine::Settings::DeleteKey(UIGameOverHelper::LastAdWatchKey);
        else if (*c.stored) engine::Settings::SetString(UIGameOverHelper::LastAdWatchKey, c.stored);
        else UIGameOverHelper::SetLastAdWatch(now - std::chrono::seconds(c.secondsAgo));
        GameOver().OnClickMoreCoinsAds();
        EXPECT_EQ(engine::Advertising::IsShowing(), c.offered);
        EXPECT_EQ(Toasted("Please wait before watching another ad."), !c.offered);
        if (c.offered) {
            // Skipped: no coins, the cooldown untouched.
            engine::EventSystem::current->Cancel();
            Step(2);
            EXPECT_FALSE(engine::Advertising::IsShowing());
            EXPECT_TRUE(Toasted("Ads was Skipped."));
        }
        // Emptied so that a toast still queued from this row cannot satisfy a check in the next.
        ToastManager::Get->toastQueue.clear();
    }
    EXPECT_EQ(Coins().GetValue(), banked);

    // Watched to the end: 500 coins, saved, and the cooldown starts now.
    engine::Settings::DeleteKey(UIGameOverHelper::LastAdWatchKey);
    GameOver().OnClickMoreCoinsAds();
    StepSeconds(5.2f);
    // The saved total is checked as soon as the card has ended; the live counter gets another 2.5
    // seconds before it has to agree.
    EXPECT_EQ(OnDisk("Coins"), banked + 500.f);
    StepSeconds(2.5f);
    EXPECT_EQ(Coins().GetValue(), banked + 500.f);
    // Equal to the second although more than seven seconds of frames have passed, since the test
    // clock stands still. The press below therefore meets a cooldown that has only just begun.
    EXPECT_EQ(UIGameOverHelper::LastAdWatch(), now);
    GameOver().OnClickMoreCoinsAds();
    EXPECT_FALSE(engine::Advertising::IsShowing());

    // Nothing to show: the toast, nothing else.
    engine::Advertising::Initialize(world, "", Mode::NoFill);
    // Six minutes are past the cooldown of five, so the only thing left to refuse the video is the
    // lack of one.
    now += std::chrono::minutes(6);
    GameOver().OnClickMoreCoinsAds();
    EXPECT_TRUE(Toasted("No Ads Available"));
}

TEST_F(ScreenFlow, DataResetRemovesTheSaveFolderButKeepsTheSettingsKeys) {
    Coins().SetValueAndSave(250.f);
    Keys().SetValueAndSave(4.f);
    GameController::SetPlayTimes(3);
    SoundVolumeManager::MusicMute(true);
    engine::Settings::SetInt("fps_60_enabled", 1);
    // Makes sure the file exists before the reset, so that the -1 afterwards means removal and not
    // a save that never happened.
    ASSERT_EQ(OnDisk("Coins"), 250.f);

    Ui().MainMenuViewOnClickSettings();
    Ui().SettingsViewAskResetData();
    EXPECT_TRUE(Ui().resetConfirmation->ActiveSelf());
    Ui().SettingsViewResetData();
    EXPECT_FALSE(Ui().resetConfirmation->ActiveSelf());
    EXPECT_EQ(OnDisk("Coins"), -1.f) << "no file any more";
    // The scene comes back from the emptied folder, so nothing old is
    // written back later.
    WaitForReload();
    Step(1);
    EXPECT_TRUE(Toasted("Data Reseted"));
    EXPECT_EQ(Coins().GetValue(), 0.f);
    EXPECT_EQ(Keys().GetValue(), 0.f);
    // Increments from the emptied counter. Had the old 250 survived in memory, the file would now
    // hold 253 and not 3.
    Coins().Increment(3.f);
    Coins().SaveManually();
    EXPECT_EQ(OnDisk("Coins"), 3.f);
    // Saving the coins writes their file alone; the keys stay without one until they are saved
    // themselves.
    EXPECT_EQ(OnDisk("Keys"), -1.f);
    EXPECT_TRUE(std::filesystem::is_directory(Storage::path() + "/Pibbet")) << "made again, empty";
    // The play count, the mute and the frame rate are settings keys, kept apart from the save
    // folder, so they come through the reset unchanged.
    EXPECT_EQ(GameController::PlayTimes(), 3);
    EXPECT_TRUE(SoundVolumeManager::MusicMute());
    EXPECT_EQ(engine::Settings::GetInt("fps_60_enabled", 0), 1);
}

TEST_F(ScreenFlow, SettingsTogglesMirrorTheStoredMutesAndFrameRate) {
    Ui().MainMenuViewOnClickSettings();
    // A toggle that is on means sound, the reverse of the stored mute: false here must store a
    // mute of true.
    Ui().SoundMusicToggle(false);
    EXPECT_TRUE(SoundVolumeManager::MusicMute());
    EXPECT_FALSE(Ui().toggleMusic->IsOn());
    Ui().SoundEffectsToggle(false);
    EXPECT_TRUE(SoundVolumeManager::SoundsMute());
    EXPECT_FALSE(Ui().toggleSoundEffects->IsOn());
    // Set on the control itself and not through the handler, so this checks that the toggle is
    // connected to the stored mute.
    Ui().toggleMusic->SetIsOn(true);  // as a click does
    EXPECT_FALSE(SoundVolumeManager::MusicMute());
    Ui().toggle60Fps->SetIsOn(true);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    // The pause view's toggles show the same.
    StartRun();
    Game().PauseGame();
    // Music was switched back on above and the effects were left muted, so the two toggles must
    // differ. Equal states would not show that each reads its own setting.
    EXPECT_TRUE(Ui().pauseToggleMusic->IsOn());
    EXPECT_FALSE(Ui().pauseToggleSoundEffects->IsOn());
}

TEST_F(ScreenFlow, QuitConfirmedFadesToBlackAndThenQuits) {
    Ui().MainMenuViewOnClickBack();
    Ui().QuitGameViewOnClickYes();
    // The checks at 0.5 and 1.1 seconds lie on either side of the end of the fade, so the quit
    // request must wait for the black screen and not come with the click.
    StepSeconds(0.5f);
    EXPECT_FALSE(engine::Application::QuitRequested());
    StepSeconds(0.6f);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::SceneTransition::Find()->Coverage(), 1.f);
}

}  // namespace
