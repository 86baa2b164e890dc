#include "platform/services/Advertising.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

namespace engine::Advertising {

namespace {
struct State {
    bool initialized = false;
    Mode mode = Mode::Fill;
    bool consent = false;
    bool childDirected = false;
    bool showing = false;
    RegionAnswer region = RegionAnswer::Unknown;
    Presenter presenter;
};
// Settings keys of the remembered consent.
constexpr std::string_view kConsentGivenKey = "ads_consent_given";
constexpr std::string_view kUserConsentKey = "ads_user_consent";
constexpr std::string_view kChildDirectedKey = "ads_child_directed";
// Marks a World whose frame drains the main-thread queue.
struct MainThreadHook {};
State& S() {
    static State s;
    return s;
}
std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

bool Ready() { return S().initialized && S().mode != Mode::NoFill && !S().showing; }
}  // namespace

bool ParseMode(std::string_view text, Mode& out) {
    if (text == "fill") out = Mode::Fill;
    else if (text == "nofill") out = Mode::NoFill;
    else if (text == "fail") out = Mode::Fail;
    else return false;
    return true;
}

const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::Fill: return "fill";
        case Mode::NoFill: return "nofill";
        case Mode::Fail: return "fail";
    }
    return "fill";
}

void Initialize(World& world, std::string_view appKey, Mode mode) {
    State& s = S();
    s.initialized = true;
    s.mode = mode;
    s.showing = false;
    // Nothing is assumed before the question was answered.
    s.consent = false;
    s.childDirected = false;
    if (WasConsentGiven()) {
        s.consent = Settings::GetInt(kUserConsentKey, 0) == 1;
        // Unreadable means protected: a child's flag never falls away.
        s.childDirected = Settings::GetInt(kChildDirectedKey, 1) != 0;
    }
    if (!world.Service<MainThreadHook>()) {
        world.AddService<MainThreadHook>();
        // Early in the frame, so a callback posted during the last one takes
        // effect before this frame's updates.
        world.AddHook(FrameStage::Input, [] { DrainMainThreadQueue(); }, -1000);
    }
    Log::Info("Ads initialised (", appKey.empty() ? "no key" : "key set", ", ", ModeName(mode), ")");
}

bool IsInitialized() { return S().initialized; }
Mode CurrentMode() { return S().mode; }

void Shutdown() {
    S() = State{};
    std::lock_guard lock(QueueMutex());
    Queue().clear();
}

void SetUserConsent(bool consent) { S().consent = consent; }
void SetChildDirected(bool childDirected) { S().childDirected = childDirected; }
bool HasUserConsent() { return S().consent; }
bool IsChildDirected() { return S().childDirected; }
// The stand-in serves no personalised cards anywhere, so every region is
// treated as one that asks first.
bool IsConsentRegion() { return true; }

void SetRegion(RegionAnswer region) { S().region = region; }

void CheckRegion(const std::function<void(RegionAnswer)>& answer) {
    if (answer) answer(S().region);
}

bool WasConsentGiven() { return Settings::GetInt(kConsentGivenKey, 0) == 1; }

void RememberConsent() {
    Settings::SetInt(kUserConsentKey, S().consent ? 1 : 0);
    Settings::SetInt(kChildDirectedKey, S().childDirected ? 1 : 0);
    Settings::SetInt(kConsentGivenKey, 1);
    // At once: a crash before the program's end must not ask again.
    if (!Settings::Save()) Log::Warning("Ads: the consent could not be saved; it will be asked again");
}

bool IsInterstitialAvailable() { return Ready(); }
bool IsRewardedVideoAvailable() { return Ready(); }

void SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }
bool IsShowing() { return S().showing; }

void ShowInterstitial(std::function<void()> onClosed) {
    State& s = S();
    if (!Ready() || s.mode == Mode::Fail || !s.presenter) {
        Log::Info("Ads: interstitial failed to show");
        return;
    }
    s.showing = true;
    // Showing until the result has reached the main thread: the key that
    // closed the card must not also act on the screen under it.
    s.presenter(Format::Interstitial, [onClosed = std::move(onClosed)](bool) {
        RunOnMainThread([onClosed] {
            S().showing = false;
            if (onClosed) onClosed();
        });
    });
}

void ShowRewardedVideo(std::function<void(bool, const std::string&)> onComplete) {
    State& s = S();
    if (!Ready() || s.mode == Mode::Fail || !s.presenter) {
        Log::Info("Ads: rewarded video failed to show");
        if (onComplete) RunOnMainThread([onComplete] { onComplete(false, kAdvertiser); });
        return;
    }
    s.showing = true;
    s.presenter(Format::Rewarded, [onComplete = std::move(onComplete)](bool completed) {
        RunOnMainThread([onComplete, completed] {
            S().showing = false;
            if (onComplete) onComplete(completed, kAdvertiser);
        });
    });
}

void RunOnMainThread(std::function<void()> fn) {
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(fn));
}

void DrainMainThreadQueue() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard lock(QueueMutex());
        run.swap(Queue());
    }
    for (auto& fn : run) {
        if (fn) fn();
    }
}

void StartRoutine(Routine routine) {
    if (World* w = World::CurrentOrNull()) w->StartGlobalRoutine(std::move(routine));
}

}  // namespace engine::Advertising
