/*
 * Supplies the text and numbers that go out with analytics events, and the credits line. The
 * report is read from live state at the moment of the call, so it describes the run as it stands
 * then.
 */
#include "run/Constants.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "run/GameController.h"
#include "run/GameStats.h"

namespace Tarnwick {

// Fractions are dropped, and zero, negative or NaN input gives "00:00:00". 3725.9 becomes
// "01:02:05", while 90000 (25 hours) wraps to "01:00:00".
std::string Constants::FormatDuration(double seconds) {
    const long total = seconds > 0.0 ? static_cast<long>(std::floor(seconds)) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return text;
}

std::string_view Constants::Analytics::RemoteWaitMinInterstitialKey() {
    return RemoteWaitMinInterstitialKey(engine::Clock::Now());
}

std::string_view Constants::Analytics::RemoteWaitMinInterstitialKey(engine::Clock::TimePoint now) {
    const int day = engine::Clock::Weekday(now);
    // Weekday 0 and 6 are the two weekend days.
    return day == 0 || day == 6 ? "wait_interstitial_minutes_WKND" : "wait_interstitial_minutes";
}

std::string Constants::CreditsText() { return "Made by Tarnwick Games - version " + engine::Application::Version(); }

void Constants::OnStart() { SetCredits.Invoke(CreditsText()); }

engine::Analytics::Parameters Constants::GetAnalyticsReport() {
    // Without a controller the play time and run coins read zero, so the report can be built
    // outside a run.
    const GameController* game = GameController::Get.Get();
    const double playTime = game ? engine::Time::GameTime() - game->StartTime() : 0.0;
    const int coinsThisRun = game ? game->CoinGameplay : 0;
    const float coinTotal = totalCoins ? totalCoins() : 0.f;
    return {
        {"PlayTime", FormatDuration(playTime)},
        {"Score", std::to_string(GameStats::Instance().score())},
        {"CollectedCoins", std::to_string(coinsThisRun)},
        {"LastSegment", lastSegment ? *lastSegment : std::string()},
        {"TotalCoins", std::to_string(static_cast<long long>(coinTotal))},
    };
}

}  // namespace Tarnwick
