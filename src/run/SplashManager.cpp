/*
 * Carries the player from the first splash frame to the game scene. OnStart hides both views and
 * starts Loading, which goes straight to StartGameLoading if consent is already on record and
 * otherwise waits on the privacy view for an agree press. Both paths meet in GameLoading, which
 * runs the preload jobs, starts analytics and fades out. The consent answers must reach the
 * advertising service before StartGameLoading, because GameLoading reads them back from there for
 * analytics. m_Stage records the progress and also gates the agree button.
 */
#include "run/SplashManager.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/ui/SceneTransition.h"
#include "run/Utils.h"
#include "uikit/UIView.h"

namespace Tarnwick {

engine::Ref<SplashManager> SplashManager::Get;

// Both limits are exclusive. In the economic area age 16 gives user false (16 > 16 fails) but
// childProtection true (16 > 13), and 17 gives true for both.
SplashManager::Consent SplashManager::ConsentFor(int age, Privacy::Region region) {
    Consent c;
    c.user = region == Privacy::Region::InEEA ? age > kConsentAge : true;
    c.childProtection = age > kChildProtectionAge;
    return c;
}

void SplashManager::OnCreate() {
    Get = *this;
    age = kDefaultAge;
}

void SplashManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has since taken over Get keeps
    // its place.
    if (Get.Get() == this) Get = {};
}

void SplashManager::OnStart() {
    // The age label is bound after creation: it learns the age here.
    UpdateAgeText.Invoke(std::to_string(age));
    if (ViewLogo) ViewLogo->Hide(false);
    if (ViewPrivacy) ViewPrivacy->Hide(false);
    Utils::SetupTVMode();
    engine::SceneTransition::Instance(GetWorld());
    StartRoutine(Loading());
}

engine::Routine SplashManager::Loading() {
    if (ViewLogo) ViewLogo->HideImmediately();
    if (ViewPrivacy) ViewPrivacy->HideImmediately();
    co_await engine::NextFrame{};
    if (engine::Advertising::WasConsentGiven()) {
        if (ViewLogo) ViewLogo->Show(false);
        StartGameLoading();
    } else {
        m_Stage = Stage::Privacy;
        if (ViewPrivacy) ViewPrivacy->Show(false);
    }
}

void SplashManager::PrivacyViewOnClickStepper(int increment) {
    // The sum is clamped, so a step of 5 from 98 stops at 100. The label is told even when the age
    // stays put.
    age = std::clamp(age + increment, kMinAge, kMaxAge);
    UpdateAgeText.Invoke(std::to_string(age));
}

void SplashManager::PrivacyViewOnClickAgree() {
    // A second press while the first one's loading runs changes nothing.
    if (m_Stage != Stage::Privacy) return;
    Privacy::Region region = Privacy::Region::Unknown;
    Privacy::IsInEEARegion([&region](Privacy::Region answer) { region = answer; });
    const Consent consent = ConsentFor(age, region);
    engine::Advertising::SetUserConsent(consent.user);
    // Inverted because childProtection is true for someone who is not a child: age 12 gives false,
    // so the adverts become child-directed.
    engine::Advertising::SetChildDirected(!consent.childProtection);
    engine::Advertising::RememberConsent();
    engine::Log::Info("Consent: user ", consent.user ? "yes" : "no", ", child protection ",
                      consent.childProtection ? "not needed" : "on");
    if (ViewPrivacy) ViewPrivacy->Hide(false);
    if (ViewLogo) ViewLogo->Show(false);
    StartGameLoading();
}

void SplashManager::PrivacyViewOnClickPrivacyPolicy() { engine::Application::OpenURL(privacyPolicyUrl); }

void SplashManager::PrivacyViewOnClickTermsService() { engine::Application::OpenURL(termsServiceUrl); }

void SplashManager::StartGameLoading() {
    // Leaving the Privacy stage before the task starts is what makes a repeated agree press return
    // early.
    m_Stage = Stage::Loading;
    // A task: the loading goes on even if the manager's object is switched off.
    StartTask(GameLoading());
}

engine::Routine SplashManager::GameLoading() {
    // The advertising stand-in was initialised before this scene (it lives
    // across scenes); the analytics services follow the consent it holds.
    engine::Analytics::SetConsent(engine::Advertising::HasUserConsent(), !engine::Advertising::IsChildDirected());
    // The deadline is fixed before the jobs run, so their time counts towards the wait: 2 s of
    // jobs leave about 3 s to sleep, and 6 s of jobs skip the sleep.
    const double until = engine::Time::RealTime() + kWaitSeconds;
    for (auto& job : preload) {
        // An empty job is skipped but still takes its frame.
        if (job) job();
        co_await engine::NextFrame{};
    }
    preload.clear();
    if (engine::Time::RealTime() < until) {
        co_await engine::RealSeconds{static_cast<float>(until - engine::Time::RealTime())};
    }
    engine::SceneTransition& fade = engine::SceneTransition::Instance(GetWorld());
    if (fade.IsBusy()) co_await engine::RealSeconds{0.1f};
    Utils::SetupAnalytics();
    engine::Analytics::InitializeSecond();
    m_Stage = Stage::Fading;
    fade.Fade("Game", kFadeSeconds, {0.f, 0.f, 0.f, 1.f});
}

const char* SplashManager::StageName() const {
    switch (m_Stage) {
        case Stage::Hidden: return "hidden";
        case Stage::Privacy: return "privacy";
        case Stage::Loading: return "loading";
        case Stage::Fading: return "fading";
    }
    return "hidden";
}

std::string SplashManager::VisibleViewName() const {
    // The privacy view is tested first, so its name wins if both views count as shown.
    if (ViewPrivacy && ViewPrivacy->IsShown()) return ViewPrivacy->Owner().Name();
    if (ViewLogo && ViewLogo->IsShown()) return ViewLogo->Owner().Name();
    return "none";
}

}  // namespace Tarnwick
