#pragma once
// Names the analytics and remote settings share, and the run report that the
// "Player Dead" and "Game over" events carry.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/Analytics.h"
#include "platform/services/Clock.h"

namespace Tarnwick {

class Constants : public engine::Component {
public:
    struct Analytics {
        static constexpr std::string_view EVENT_GAME_OVER = "Game over";
        static constexpr std::string_view EVENT_PLAYER_DEAD = "Player Dead";
        // The remote setting of the interstitial wait: the weekend's own key
        // on a local Saturday or Sunday.
        static std::string_view RemoteWaitMinInterstitialKey();
        static std::string_view RemoteWaitMinInterstitialKey(engine::Clock::TimePoint now);
    };

    // Receives the credits line before the first frame (bound to a label).
    engine::Event<const std::string&> SetCredits;
    // The maker line followed by the application's version.
    static std::string CreditsText();

    // "hh:mm:ss" of a duration; hours wrap at a day, as a time of day does.
    static std::string FormatDuration(double seconds);

    // PlayTime (hh:mm:ss of game time since the run started), Score,
    // CollectedCoins, LastSegment and TotalCoins, in this order.
    static engine::Analytics::Parameters GetAnalyticsReport();

    // What the run cannot see itself, filled in when the scene is built: the
    // runner's last segment name and the persistent coin total. Unset, they
    // report "" and 0.
    static inline const std::string* lastSegment = nullptr;
    static inline std::function<float()> totalCoins;

protected:
    void OnStart() override;
};

}  // namespace Tarnwick
