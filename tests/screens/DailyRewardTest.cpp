#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "persistence/SaveFloat.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "platform/core/DataFolderFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Clock.h"
#include "platform/ui/EventSystem.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "screens/ButtonDailyReward.h"
#include "screens/ViewReward.h"
#include "support/Frames.h"

using namespace engine;
using namespace Tarnwick;
using namespace std::chrono_literals;

namespace {

// The free-keys button alone, on a clock the test moves.
class DailyReward : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        now = Clock::Local(2026, 12, 24, 12, 0, 0);
        Clock::SetNowForTests([this] { return now; });
    }
    void TearDown() override {
        Clock::SetNowForTests({});
        DataFolderTest::TearDown();
    }
    ButtonDailyReward& Start() {
        world = std::make_unique<World>();
        button = &world->CreateObject("FreeRewardButton").AddComponent<ButtonDailyReward>();
        testsupport::StepFrames(*world, 70);  // past the first once-a-second check
        return *button;
    }
    void Store(const std::string& text) {
        testsupport::WriteAll(std::filesystem::path(Storage::path()) / "Pibbet" / "DailyReward", text);
    }
    // Completes a video the way the advertising package's callback does.
    void Watch() { button->ShowReward(true, "test"); }
    void Checks(int seconds) { testsupport::StepFrames(*world, 60 * seconds); }

    Clock::TimePoint now;
    std::unique_ptr<World> world;
    ButtonDailyReward* button = nullptr;
};

TEST_F(DailyReward, ThreeRewardsAWindowTheFourthIsRefusedWithTheTimeLeftUntilTheWindowEnds) {
    Start();
    Analytics::ClearRecorded();
    for (int i = 0; i < 3; ++i) {
        now += 5min;
        Watch();
    }
    EXPECT_EQ(button->RewardsLeft(), 0);
    EXPECT_EQ(Analytics::Count("Daily Reward"), 3);
    EXPECT_EQ(Storage::Load(RewardData{}, "Pibbet", "DailyReward").RewardCount, 3);

    // The window began at the first check (12:00); at 12:15 the press is refused.
    LogCapture log;
    button->OnClickReward();
    EXPECT_TRUE(log.Contains("try again in 45 min")) << "the window ends at 13:00";

    // Exactly an hour after its start the window is not yet over; a second later it is.
    now = Clock::Local(2026, 12, 24, 13, 0, 0);
    Checks(2);
    EXPECT_EQ(button->RewardsLeft(), 0);
    now += 1s;
    Checks(1);
    EXPECT_EQ(button->RewardsLeft(), 3);
    const RewardData stored = Storage::Load(RewardData{}, "Pibbet", "DailyReward");
    EXPECT_EQ(stored.RewardCount, 0);
    EXPECT_EQ(stored.SaveDate, "2026-12-24 13:00:01");
}

TEST_F(DailyReward, ASkippedVideoNeitherCountsNorRewards) {
    Start();
    Analytics::ClearRecorded();
    LogCapture log;
    button->ShowReward(false, "test");
    EXPECT_TRUE(log.Contains("No ads available"));
    EXPECT_EQ(button->RewardsLeft(), 3);
    EXPECT_EQ(Analytics::Count("Daily Reward"), 0);
}

TEST_F(DailyReward, TheWindowSurvivesARestartFromTheLastStoredTime) {
    Store(R"({"RewardCount":2,"SaveDate":"2026-12-24 11:30:00"})");
    Start();
    EXPECT_EQ(button->RewardsLeft(), 1);
    Watch();
    LogCapture log;
    button->OnClickReward();
    EXPECT_TRUE(log.Contains("try again in 30 min"));
}

TEST_F(DailyReward, ADamagedRecordStartsAFreshWindow) {
    struct Case {
        const char* record;
        int left;
        bool warned;
    };
    const Case cases[] = {
        {R"({"RewardCount":2,"SaveDate":"yesterday"})", 3, true},
        {R"({"RewardCount":2,"SaveDate":""})", 3, false},
        {R"({"RewardCount":99,"SaveDate":"2026-12-24 11:50:00"})", 0, false},  // never more than the window's three
        {R"({"RewardCount":-7,"SaveDate":"2026-12-24 11:50:00"})", 3, false},
        {"not json at all", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Store(c.record);
        LogCapture log;
        Start();
        EXPECT_EQ(button->RewardsLeft(), c.left);
        EXPECT_EQ(log.Contains("Error saved Date Time"), c.warned);
        // Whatever was there, a reward now is counted and stored.
        if (c.left > 0) {
            Watch();
            EXPECT_EQ(Storage::Load(RewardData{}, "Pibbet", "DailyReward").RewardCount, 4 - c.left);
        }
    }
}

// A clock put back must never hand out rewards: a window that starts in
// the future starts now and keeps its count, at start-up and while playing.
TEST_F(DailyReward, PuttingTheClockBackKeepsTheWindowsCount) {
    Store(R"({"RewardCount":3,"SaveDate":"2027-06-01 09:00:00"})");
    Start();
    EXPECT_EQ(button->RewardsLeft(), 0) << "a stored window from the future keeps its count";
    LogCapture log;
    button->OnClickReward();
    EXPECT_TRUE(log.Contains("try again in 60 min")) << "and runs an hour from now";

    // Used up while playing, then the clock goes back an hour, twice.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        now -= 1h;
        Checks(2);
        EXPECT_EQ(button->RewardsLeft(), 0);
        EXPECT_EQ(Storage::Load(RewardData{}, "Pibbet", "DailyReward").RewardCount, 3);
    }
    // An hour after the (moved) start, the window ends as any other.
    now += 1h + 1s;
    Checks(1);
    EXPECT_EQ(button->RewardsLeft(), 3);
}

// The reward view in the game scene: the celebration, then the keys.
struct RewardView : testsupport::RunFixture {};

TEST_F(RewardView, KeysAreCreditedAndSavedAtTheClaimAndTheMenuComesBackAfterTheCelebration) {
    ViewReward& view = *ViewReward::Get;
    WorldFloat& keys = *Game().Keys;
    view.Reward(3, [] {});
    // Saved before a single frame of celebration: closing the game now keeps them.
    EXPECT_EQ(keys.GetValue(), 3.f);
    EXPECT_EQ(Storage::Load(SaveFloat{}, "Pibbet", "Keys").value, 3.f);
    Step(2);
    EXPECT_EQ(GameUIManager::Get->VisibleViewName(), "RewardView");
    EXPECT_TRUE(view.isRewarding);
    StepSeconds(5.5f);  // a second of celebration, then most of the five-second congratulation
    EXPECT_TRUE(view.isRewarding);
    StepSeconds(2.f);  // its end and the keys' flight (about a second)
    EXPECT_FALSE(view.isRewarding);
    EXPECT_EQ(keys.GetValue(), 3.f) << "credited once";
    EXPECT_EQ(GameUIManager::Get->VisibleViewName(), "MainMenuView");
    view.Reward(3, [] {});
    view.Reward(3, [] {});  // while one runs, another is credited without a second celebration
    EXPECT_EQ(Storage::Load(SaveFloat{}, "Pibbet", "Keys").value, 9.f);
    StepSeconds(8.f);
    EXPECT_EQ(keys.GetValue(), 9.f);
}

// Back during the celebration, then play: the celebration's end must not
// put the main menu over the run.
TEST_F(RewardView, ACelebrationLeftForARunNeverBringsTheMenuBackOverIt) {
    ViewReward& view = *ViewReward::Get;
    view.Reward(3, [] {});
    StepSeconds(0.5f);
    ASSERT_EQ(GameUIManager::Get->VisibleViewName(), "RewardView");
    engine::EventSystem::current->Cancel();
    Step(1);
    ASSERT_EQ(GameUIManager::Get->VisibleViewName(), "MainMenuView");
    StartRun();
    StepSeconds(8.f);  // past the longest celebration
    EXPECT_FALSE(view.isRewarding);
    EXPECT_TRUE(Game().InGame);
    EXPECT_EQ(GameUIManager::Get->VisibleViewName(), "GameplayView");
    EXPECT_EQ(Game().Keys->GetValue(), 3.f);

    // A claim that arrives during the run keeps its keys and shows nothing.
    view.Reward(3, [] {});
    Step(2);
    EXPECT_EQ(GameUIManager::Get->VisibleViewName(), "GameplayView");
    EXPECT_FALSE(view.isRewarding);
    EXPECT_EQ(Storage::Load(SaveFloat{}, "Pibbet", "Keys").value, 6.f);
}

}  // namespace
