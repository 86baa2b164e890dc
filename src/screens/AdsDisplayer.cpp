#include "screens/AdsDisplayer.h"

#include "run/Constants.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/services/Advertising.h"
#include "platform/services/RemoteConfig.h"
#include "run/GameController.h"

namespace Tarnwick {

engine::Ref<AdsDisplayer> AdsDisplayer::Get;

AdsDisplayer& AdsDisplayer::Setup(engine::World& world) {
    // A repeated call returns the living instance instead of making a second persistent object.
    if (AdsDisplayer* existing = Get.Get()) return *existing;
    engine::SceneObject& obj = world.CreateObject("AdsDisplayer");
    world.MakePersistent(obj);
    AdsDisplayer& ads = obj.AddComponent<AdsDisplayer>();
    Get = ads;
    return ads;
}

void AdsDisplayer::OnCreate() { Get = this; }

void AdsDisplayer::OnDestroy() {
    // A component that is no longer the registered one leaves Get alone when it goes.
    if (Get.Get() == this) Get.Reset();
}

engine::Clock::TimePoint AdsDisplayer::LastInterstitial() {
    const std::string text = engine::Settings::GetString(LastInterstitialKey);
    // A time ahead of now (a clock put back, an edited file) counts as now,
    // so the wait is never longer than the one configured.
    if (auto t = engine::Clock::FromText(text)) return std::min(*t, engine::Clock::Now());
    return engine::Clock::TimePoint{};  // the epoch: long ago
}

void AdsDisplayer::SetLastInterstitial(engine::Clock::TimePoint t) {
    engine::Settings::SetString(LastInterstitialKey, engine::Clock::ToText(t));
}

std::string_view AdsDisplayer::RemoteWaitMinInterstitialKey(engine::Clock::TimePoint now) {
    return Constants::Analytics::RemoteWaitMinInterstitialKey(now);
}

bool AdsDisplayer::HasTimePassed(engine::Clock::TimePoint savedTime, std::chrono::minutes timeSpan) {
    // Compared in whole minutes: a span of millions of minutes has no
    // nanosecond count, and converting it would wrap round to a past time.
    return std::chrono::floor<std::chrono::minutes>(engine::Clock::Now() - savedTime) >= timeSpan;
}

bool AdsDisplayer::ShowInterstitial() {
    const int plays = GameController::PlayTimes();
    const int minutes = std::max(0, engine::RemoteConfig::GetInt(RemoteWaitMinInterstitialKey(engine::Clock::Now()),
                                                                 kDefaultWaitMinutes));
    const bool elapsed = HasTimePassed(LastInterstitial(), std::chrono::minutes(minutes));
    if ((plays > 3 || elapsed) && engine::Advertising::IsInterstitialAvailable()) {
        engine::Advertising::ShowInterstitial(&OnInterstitialClosed);
        return true;
    }
    return false;
}

void AdsDisplayer::OnInterstitialClosed() {
    SetLastInterstitial(engine::Clock::Now());
    GameController::SetPlayTimes(0);
}

}  // namespace Tarnwick
