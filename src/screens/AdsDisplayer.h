#pragma once
// Whether leaving the game-over screen shows an interstitial: when at least
// four game-over screens were shown since the last one ("playTimes"), or the
// remotely configured wait has passed since the last one was closed
// ("LastInterstitial"), and the advertising package has one ready. Closing
// one restarts both counts. One instance lives for the whole application.

#include <chrono>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/Clock.h"

namespace engine {
class World;
}

namespace Tarnwick {

class AdsDisplayer : public engine::Component {
public:
    static engine::Ref<AdsDisplayer> Get;
    static constexpr std::string_view LastInterstitialKey = "LastInterstitial";
    static constexpr int kDefaultWaitMinutes = 5;

    // Application start-up: a persistent object "AdsDisplayer" with this component.
    static AdsDisplayer& Setup(engine::World& world);

    // Called when the player restarts or goes home from the game-over screen.
    // True when an interstitial was asked for.
    bool ShowInterstitial();

    // When the last interstitial was closed. A missing or unreadable stored
    // text reads as long ago, so leaving the game-over screen is never held
    // back by a date from another build or region.
    static engine::Clock::TimePoint LastInterstitial();
    static void SetLastInterstitial(engine::Clock::TimePoint t);
    // The remote key for `now`'s weekday: "wait_interstitial_minutes_WKND" on
    // Saturdays and Sundays, else "wait_interstitial_minutes".
    static std::string_view RemoteWaitMinInterstitialKey(engine::Clock::TimePoint now);
    static bool HasTimePassed(engine::Clock::TimePoint savedTime, std::chrono::minutes timeSpan);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static void OnInterstitialClosed();
};

}  // namespace Tarnwick
