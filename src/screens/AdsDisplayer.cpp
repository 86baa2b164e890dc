/*
 * Decides, when asked, whether to request an interstitial, from a play count held by
 * GameController and a close time kept as text in the settings. ShowInterstitial only reads both;
 * the closing callback writes them, so a request whose ad never reports closing leaves the wait
 * and the count as they were.
 */
#include "screens/AdsDisplayer.h"

#include "run/Constants.h"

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
    if (auto t = engine::Clock::FromText(text)) return *t;
    return engine::Clock::TimePoint{};  // the epoch: long ago
}

void AdsDisplayer::SetLastInterstitial(engine::Clock::TimePoint t) {
    engine::Settings::SetString(LastInterstitialKey, engine::Clock::ToText(t));
}

std::string_view AdsDisplayer::RemoteWaitMinInterstitialKey(engine::Clock::TimePoint now) {
    return Constants::Analytics::RemoteWaitMinInterstitialKey(now);
}

bool AdsDisplayer::HasTimePassed(engine::Clock::TimePoint savedTime, std::chrono::minutes timeSpan) {
    return engine::Clock::Now() - savedTime >= timeSpan;
}

bool AdsDisplayer::ShowInterstitial() {
    const int plays = GameController::PlayTimes();
    const int minutes = engine::RemoteConfig::GetInt(RemoteWaitMinInterstitialKey(engine::Clock::Now()),
                                                     kDefaultWaitMinutes);
    // With a wait of 5 minutes, a close at 12:00 makes this true from 12:05 on.
    const bool elapsed = HasTimePassed(LastInterstitial(), std::chrono::minutes(minutes));
    // Either condition is enough: a count of 4 passes one minute after the last ad, and a count of
    // 1 passes once the wait is over.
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
