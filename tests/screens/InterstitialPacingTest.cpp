// When leaving the game-over screen shows an interstitial: four games, or
// the remote wait since the last one closed, and one ready. Stored dates
// from elsewhere read as long ago; the remote file falls back to defaults.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/services/Advertising.h"
#include "platform/services/Clock.h"
#include "platform/services/RemoteConfig.h"
#include "run/GameController.h"
#include "run/RunFixture.h"
#include "screens/AdsDisplayer.h"

namespace {
using namespace Tarnwick;
using engine::Clock::Local;
using engine::Clock::TimePoint;
namespace Ads = engine::Advertising;

// Runs the pacing rules against a clock and an advertising card that the test controls. The
// presenter records each format and keeps the card's completion callback in close, so a card stays
// up until the test ends it.
class Pacing : public ::testing::Test {
protected:
    void SetUp() override {
        data = testsupport::FreshDataFolder();
        App::StartUp(data, 1);
        Ads::Initialize(world, "", Ads::Mode::Fill);
        Ads::SetPresenter([this](Ads::Format format, std::function<void(bool)> finished) {
            shown.push_back(format);
            close = std::move(finished);
        });
        // The hook reads the member at each call, so assigning now moves the time at once without
        // installing it again.
        engine::Clock::SetNowForTests([this] { return now; });
        AdsDisplayer::Setup(world);
    }
    void TearDown() override {
        // Both the clock hook and the presenter capture this fixture, so they are released before
        // it is destroyed.
        engine::Clock::SetNowForTests({});
        Ads::Shutdown();
        std::filesystem::remove_all(data);
    }
    // Closes the interstitial on show, as the player does.
    void CloseIt() {
        // A failed assertion returns from this helper alone, and the calling test goes on. It also
        // keeps an empty function from being called, which would throw.
        ASSERT_TRUE(close);
        close(true);
        // Emptied so that the next CloseIt fails unless another card was presented in between.
        close = {};
        // Completion is queued for the main thread. Draining the queue here applies the new date
        // and play count without stepping a frame.
        Ads::DrainMainThreadQueue();
    }
    void WriteRemote(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before Load reads it.
        std::ofstream(engine::DataFolder::Path() / engine::RemoteConfig::kFileName) << text;
        engine::RemoteConfig::Load();
    }

    std::filesystem::path data;
    engine::World world;
    std::vector<Ads::Format> shown;
    std::function<void(bool)> close;
    TimePoint now = Local(2026, 12, 21, 12, 0);  // a Monday
};

TEST_F(Pacing, TheFirstLeaveOffersOneThenTheWaitOrFourGamesDecide) {
    ASSERT_TRUE(AdsDisplayer::Get->ShowInterstitial()) << "no interstitial ever closed: the wait has passed";
    CloseIt();
    EXPECT_EQ(engine::Settings::GetString(AdsDisplayer::LastInterstitialKey), "2026-12-21 12:00:00");
    EXPECT_EQ(GameController::PlayTimes(), 0);

    struct Case {
        const char* name;
        int minutesLater;
        int plays;
        bool shows;
    };
    // Either limit is enough on its own: four games at 4 minutes, or 5 minutes, the wait used
    // without a remote file, after one game. Three games at 4 minutes meet neither.
    const Case cases[] = {
        {"4 minutes, one game", 4, 1, false},
        {"4 minutes, three games", 4, 3, false},
        {"4 minutes, four games", 4, 4, true},
        {"5 minutes, one game", 5, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a case that shows a card moves the stored date when it
        // closes.
        AdsDisplayer::SetLastInterstitial(Local(2026, 12, 21, 12, 0));
        now = Local(2026, 12, 21, 12, c.minutesLater);
        GameController::SetPlayTimes(c.plays);
        EXPECT_EQ(AdsDisplayer::Get->ShowInterstitial(), c.shows);
        if (!c.shows) {
            EXPECT_EQ(GameController::PlayTimes(), c.plays) << "nothing shown, nothing reset";
            continue;
        }
        CloseIt();
        EXPECT_EQ(GameController::PlayTimes(), 0);
        EXPECT_EQ(AdsDisplayer::LastInterstitial(), now);
    }
}

TEST_F(Pacing, AnUnreadableStoredDateCountsAsLongAgo) {
    for (const char* stored : {"12/21/2026 11:58:00 AM", "2026-02-31 10:00:00", "", "2026-12-21 25:00:00"}) {
        SCOPED_TRACE(stored);
        engine::Settings::SetString(AdsDisplayer::LastInterstitialKey, stored);
        // With no games counted, only the stored date can let the card through.
        GameController::SetPlayTimes(0);
        EXPECT_TRUE(AdsDisplayer::Get->ShowInterstitial());
        CloseIt();
    }
}

// Numbers at the far ends of their kinds: a wait of the longest int means
// never (it once wrapped round to "at once"), a date past what the clock can
// count reads as no date, a date ahead of now counts as now, and a play
// count at the largest int stays there.
TEST_F(Pacing, ExtremeStoredNumbersNeitherOverflowNorWrap) {
    struct Case {
        const char* name;
        const char* remote;
        const char* last;
        int plays;
        bool shows;
    };
    // The clock stands at 12:00, so a last show at 11:00 is 60 minutes old, far short of the
    // longest wait. A date in 2150 counts as now, leaving 0 of 5 minutes passed, while 0 minutes
    // already exceed a wait of -5. The lowest int is written as -2147483647 - 1 because 2147483648
    // does not fit an int literal.
    const Case cases[] = {
        {"a wait of the longest int", R"({"wait_interstitial_minutes": 2147483647})", "2026-12-21 11:00:00", 0, false},
        {"a wait beyond any int", R"({"wait_interstitial_minutes": 18446744073709551615})", "2026-12-21 11:00:00", 0, false},
        {"a negative wait", R"({"wait_interstitial_minutes": -5})", "2026-12-21 12:00:00", 0, true},
        {"a last show in 2262", "{}", "2262-06-01 00:00:00", 0, true},
        {"a last show in 9999", "{}", "9999-12-31 23:59:59", 0, true},
        {"a last show ahead of now", "{}", "2150-01-01 00:00:00", 0, false},
        {"plays at the largest int", R"({"wait_interstitial_minutes": 2147483647})", "2026-12-21 11:00:00", 2147483647, true},
        {"plays below zero", R"({"wait_interstitial_minutes": 2147483647})", "2026-12-21 11:00:00", -2147483647 - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the file, so no wait carries over; an empty object brings the
        // default back.
        WriteRemote(c.remote);
        // Written as text, not through SetLastInterstitial, since some of these dates lie beyond
        // what a time point can hold.
        engine::Settings::SetString(AdsDisplayer::LastInterstitialKey, c.last);
        GameController::SetPlayTimes(c.plays);
        EXPECT_EQ(AdsDisplayer::Get->ShowInterstitial(), c.shows);
        if (c.shows) CloseIt();
    }
    // A signed 64-bit count of nanoseconds from 1970 ends on 11 April 2262, the day before this
    // one.
    EXPECT_FALSE(engine::Clock::FromText("2262-04-12 00:00:00"));
    EXPECT_TRUE(engine::Clock::FromText("2199-12-31 23:59:59"));
}

TEST_F(Pacing, NothingReadyMeansNothingShownAndNothingReset) {
    for (const Ads::Mode mode : {Ads::Mode::NoFill, Ads::Mode::Fail}) {
        Ads::Initialize(world, "", mode);
        // Nine games are more than the four needed, so the lack of a ready card is all that holds
        // the interstitial back.
        GameController::SetPlayTimes(9);
        AdsDisplayer::Get->ShowInterstitial();
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(GameController::PlayTimes(), 9);
        EXPECT_FALSE(engine::Settings::HasKey(AdsDisplayer::LastInterstitialKey));
    }
}

TEST_F(Pacing, TheRemoteWaitComesFromTheWeekdayOrWeekendKey) {
    WriteRemote(R"({"wait_interstitial_minutes": 10, "wait_interstitial_minutes_WKND": 2})");
    struct Case {
        const char* name;
        TimePoint last, at;
        bool shows;
    };
    // Monday goes by the 10 minute key, Saturday and Sunday by the 2 minute one. Both times of a
    // case fall on the same day.
    const Case cases[] = {
        {"Monday, 9 of 10 minutes", Local(2026, 12, 21, 12, 0), Local(2026, 12, 21, 12, 9), false},
        {"Monday, 10 minutes", Local(2026, 12, 21, 12, 0), Local(2026, 12, 21, 12, 10), true},
        {"Saturday, 2 minutes", Local(2026, 12, 26, 12, 0), Local(2026, 12, 26, 12, 2), true},
        {"Sunday, 1 minute", Local(2026, 12, 27, 12, 0), Local(2026, 12, 27, 12, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsDisplayer::SetLastInterstitial(c.last);
        // Keeps the game count out of the decision, so the wait alone settles each case.
        GameController::SetPlayTimes(0);
        now = c.at;
        EXPECT_EQ(AdsDisplayer::Get->ShowInterstitial(), c.shows);
        if (c.shows) CloseIt();
    }
}

TEST_F(Pacing, ABadRemoteFileIsOneLogLineAndTheDefaults) {
    struct Case {
        const char* text;
        int logged;
        int minutes;
    };
    const Case cases[] = {
        {"{not json", 1, 5},
        {"[1, 2, 3]", 1, 5},
        {R"({"wait_interstitial_minutes": "ten"})", 0, 5},  // a value of the wrong kind keeps its default
        // Beyond an int: the longest wait there is, not a default nor a wrapped number.
        {R"({"wait_interstitial_minutes": 99999999999})", 0, 2147483647},
        {R"({"wait_interstitial_minutes": 18446744073709551615})", 0, 2147483647},
        {R"({"wait_interstitial_minutes": -99999999999})", 0, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so that a line logged by an earlier one is not counted
        // again.
        engine::LogCapture log;
        WriteRemote(c.text);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Remote configuration"), c.logged);
        EXPECT_EQ(engine::RemoteConfig::GetInt("wait_interstitial_minutes", 5), c.minutes);
    }
    std::filesystem::remove(engine::DataFolder::Path() / engine::RemoteConfig::kFileName);
    // The last case left the lowest int behind; reading 5 now shows that loading without a file
    // drops earlier values.
    engine::RemoteConfig::Load();
    EXPECT_EQ(engine::RemoteConfig::GetInt("wait_interstitial_minutes", 5), 5) << "no file: the defaults";
}

// The stand-in's callbacks take effect on the main thread, at the next frame.
TEST_F(Pacing, CompletionCallbacksArriveOnTheMainThreadAtTheNextFrame) {
    bool done = false, completed = false;
    Ads::ShowRewardedVideo([&](bool ok, const std::string&) {
        done = true;
        completed = ok;
    });
    ASSERT_TRUE(Ads::IsShowing());
    // Joining makes sure the callback has been made before the checks, so done being false shows
    // that it was queued, not merely late.
    std::thread([this] { close(true); }).join();  // as a package's own thread would
    EXPECT_FALSE(done);
    EXPECT_TRUE(Ads::IsShowing());
    world.Frame(1.f / 60.f);
    EXPECT_TRUE(done);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(Ads::IsShowing());

    Ads::Initialize(world, "", Ads::Mode::Fail);
    // Reset so that the check below needs a second callback; completed is still true from the
    // first card, so false must come from this one.
    done = false;
    Ads::ShowRewardedVideo([&](bool ok, const std::string&) {
        done = true;
        completed = ok;
    });
    world.Frame(1.f / 60.f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(completed) << "a card that fails to show reports no reward";
}

}  // namespace
