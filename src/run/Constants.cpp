#include "run/Constants.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "run/GameController.h"
#include "run/GameStats.h"

namespace Tarnwick {

namespace {
// Hours wrap at a day, as a time-of-day duration does.
std::string FormatDuration(double seconds) {
    const long total = seconds > 0.0 ? static_cast<long>(std::floor(seconds)) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return text;
}
}  // namespace

engine::Analytics::Parameters Constants::GetAnalyticsReport() {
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
