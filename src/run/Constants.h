#pragma once
// Names the analytics and remote settings share, and the run report that the
// "Player Dead" and "Game over" events carry.

#include <functional>
#include <string>
#include <string_view>

#include "platform/services/Analytics.h"

namespace Tarnwick {

class Constants {
public:
    struct Analytics {
        static constexpr std::string_view EVENT_GAME_OVER = "Game over";
        static constexpr std::string_view EVENT_PLAYER_DEAD = "Player Dead";
    };

    // PlayTime (hh:mm:ss of game time since the run started), Score,
    // CollectedCoins, LastSegment and TotalCoins, in this order.
    static engine::Analytics::Parameters GetAnalyticsReport();

    // What the run cannot see itself, filled in when the scene is built: the
    // runner's last segment name and the persistent coin total. Unset, they
    // report "" and 0.
    static inline const std::string* lastSegment = nullptr;
    static inline std::function<float()> totalCoins;
};

}  // namespace Tarnwick
