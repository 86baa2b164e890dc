/*
 * Runs the end-of-run screen from the view's two events: the show start opens a new showing, the
 * show end fixes the targets and starts the count-up. The count-up's normal end and an early
 * departure both lead to BankRun, which saves coins and record. The flags m_Counting, m_TargetsSet
 * and m_Banked tell these paths how far the showing has come. The rewarded video is a separate
 * path: the button checks the cooldown, and the callback stores the time and credits the coins.
 */
#include "screens/UIGameOverHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "persistence/WorldFloat.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UITextLabel.h"
#include "run/Constants.h"
#include "run/GameController.h"
#include "run/GameStats.h"
#include "run/GameUIManager.h"
#include "screens/ToastManager.h"
#include "uikit/UIView.h"

namespace Tarnwick {

namespace {
void SetLabel(const engine::Ref<engine::UITextLabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

std::string UIGameOverHelper::CountText(double value) {
    return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

engine::Clock::TimePoint UIGameOverHelper::LastAdWatch() {
    if (auto t = engine::Clock::FromText(engine::Settings::GetString(LastAdWatchKey))) return *t;
    return engine::Clock::TimePoint{};
}

void UIGameOverHelper::SetLastAdWatch(engine::Clock::TimePoint t) {
    engine::Settings::SetString(LastAdWatchKey, engine::Clock::ToText(t));
}

void UIGameOverHelper::OnCreate() {
    if (!View) View = Owner().GetComponent<Tarnwick::UIView>();
    // At creation, not before the first frame: the view is first shown
    // before this component has had a frame.
    if (View) {
        m_ShowStart = View->OnShowStartEvent.Subscribe([this] { OnShowStart(); });
        m_ShowEnd = View->OnShowCompleteEvent.Subscribe([this] { OnShowEnd(); });
    }
    SetLabel(scoreLabel, "0");
    SetLabel(coinboxLabel, "0");
    SetLabel(collectedCoinLabel, "0");
}

void UIGameOverHelper::OnDisable() {
    // Leaving mid count-up (restart, home, quitting) still banks the run.
    if (m_Counting) SkipCountUp();
}

void UIGameOverHelper::OnDestroy() {
    // When OnDisable has already banked the run, m_Counting is false by now and nothing is done
    // twice.
    if (m_Counting) SkipCountUp();
    m_ShowStart.Reset();
    m_ShowEnd.Reset();
}

void UIGameOverHelper::OnShowStart() {
    // Held at the largest int rather than wrapping round to a negative count.
    const int plays = GameController::PlayTimes();
    GameController::SetPlayTimes(plays == std::numeric_limits<int>::max() ? plays : plays + 1);
    // Reopens banking for this showing. With m_TargetsSet cleared, a departure before OnShowEnd
    // makes SkipCountUp fetch this run's figures itself.
    m_Banked = false;
    m_TargetsSet = false;
    m_Counting = true;  // from here on a departure banks
}

void UIGameOverHelper::OnShowEnd() {
    // The run was already banked between show start and show end, so neither the event nor the
    // count-up follows.
    if (m_Banked) return;
    engine::Analytics::LogEvent(Constants::Analytics::EVENT_GAME_OVER, Constants::GetAnalyticsReport());
    const GameController* game = GameController::Get.Get();
    collectedCoinsFrom = 0;
    scoreFrom = 0;
    collectedCoinsTo = game ? game->CoinGameplay : 0;
    scoreTo = GameStats::Instance().score();
    coinboxFrom = 0;
    // Only a figure for the label: BankRun adds the run's own coins, not this amount.
    coinboxTo = kCoinBox;
    m_TargetsSet = true;
    m_CountUp = StartRoutine(CountUpCoins());
}

engine::Routine UIGameOverHelper::CountUpCoins() {
    float factor = 0.f;
    const float duration = 0.3f;
    co_await engine::Seconds{0.5f};
    while (factor < 1.f) {
        factor += engine::Time::DeltaTime() / duration;
        // The last step usually overshoots, say from 0.9 to 1.1. Unclamped, the curve below would
        // give about 0.97 there and the count would end short.
        const float t = std::clamp(factor, 0.f, 1.f);
        // Smooth start and stop: at t = 0.25 this is about 0.156, so a score of 200 shows 31, and
        // at t = 0.5 it shows 100.
        const double s = 3.0 * t * t - 2.0 * t * t * t;
        auto lerp = [s](int from, int to) { return from * (1.0 - s) + to * s; };
        SetLabel(scoreLabel, CountText(lerp(scoreFrom, scoreTo)));
        SetLabel(coinboxLabel, CountText(lerp(coinboxFrom, coinboxTo)));
        SetLabel(collectedCoinLabel, CountText(lerp(collectedCoinsFrom, collectedCoinsTo)));
        co_await engine::NextFrame{};
    }
    // Cleared before finishing, so that a later SkipCountUp does not try to stop a routine that
    // has already ended.
    m_CountUp = 0;
    ShowFinalLabels();
    CountUpCompleted();
}

// Writes the exact integer targets. The coin box label gets its plus sign only here, not while
// counting.
void UIGameOverHelper::ShowFinalLabels() {
    SetLabel(scoreLabel, std::to_string(scoreTo));
    SetLabel(coinboxLabel, "+" + std::to_string(coinboxTo));
    SetLabel(collectedCoinLabel, std::to_string(collectedCoinsTo));
}

// Stops the routine before it reaches CountUpCompleted and banks directly, so a skipped count-up
// saves a new record without starting the banner.
void UIGameOverHelper::SkipCountUp() {
    if (m_Banked) return;
    if (m_CountUp) StopRoutine(m_CountUp);
    m_CountUp = 0;
    // The targets may not be set yet when the screen is left at once.
    if (!m_TargetsSet) {
        if (const GameController* game = GameController::Get.Get()) collectedCoinsTo = game->CoinGameplay;
        scoreTo = GameStats::Instance().score();
        coinboxTo = kCoinBox;
    }
    ShowFinalLabels();
    BankRun();
}

void UIGameOverHelper::BankRun() {
    if (m_Banked) return;
    // Set before anything is saved, so each later call in the same showing returns at once and the
    // coins are added a single time.
    m_Banked = true;
    m_Counting = false;
    m_NewBest = 0;
    if (WorldFloat* coins = CoinsRef.Get()) {
        const GameController* game = GameController::Get.Get();
        // The controller's live count is preferred; the label target stands in when the controller
        // is gone.
        coins->Increment(static_cast<float>(game ? game->CoinGameplay : collectedCoinsTo));
        coins->SaveManually();
    }
    // The best score is saved at the same moment as the coins: a player who
    // closes the game during the count-up (or leaves it) keeps both.
    const int score = GameStats::Instance().score();
    GameController* game = GameController::Get.Get();
    WorldFloat* best = game ? game->BestScore.Get() : nullptr;
    // An assist run counts its coins but sets no record.
    if (!best || game->assistRun) return;
    // The stored best is cut to a whole number, so 120 does not beat 120.7 but 121 does. An equal
    // score is no record.
    if (score > static_cast<int>(std::trunc(best->GetValue()))) {
        best->SetValueAndSave(static_cast<float>(score));
        m_NewBest = score;
    }
}

void UIGameOverHelper::CountUpCompleted() {
    BankRun();
    // The banner belongs to this screen: none once the player has left it.
    const GameUIManager* ui = GameUIManager::Get.Get();
    // Without a UI manager there is nothing to compare with, and the screen counts as still on
    // show.
    const bool stillHere = !ui || ui->VisibleView() == View.Get();
    if (m_NewBest > 0 && stillHere) StartTask(HighScoreBanner(m_NewBest));
}

engine::Routine UIGameOverHelper::HighScoreBanner(int score) {
    GameController* game = GameController::Get.Get();
    if (game && game->LabelHighScoreValue) game->LabelHighScoreValue->SetText(std::to_string(score));
    GameUIManager* ui = GameUIManager::Get.Get();
    if (ui && ui->highscoreView) {
        ui->highscoreView->Owner().SetActive(true);
        ui->highscoreView->Show(false);
    }
    co_await engine::WallClock{2.f, LifetimeToken()};
    // Fetched again, because the manager may have gone during the wait and the earlier pointer
    // would then be stale.
    ui = GameUIManager::Get.Get();
    if (ui && ui->highscoreView && ui->highscoreView->IsShown()) ui->highscoreView->Hide(false);
}

void UIGameOverHelper::OnClickMoreCoinsAds() {
    const auto elapsed = engine::Clock::Now() - LastAdWatch();
    // The stored time changes only in OnRewardCallback after a completed video, so a skipped one
    // can be tried again at once.
    if (elapsed >= kAdCooldown) {
        if (engine::Advertising::IsRewardedVideoAvailable()) {
            // The callback may come after this component is gone; the captured Ref is tested
            // first, where a bare this would dangle.
            engine::Advertising::ShowRewardedVideo(
                [self = engine::Ref<UIGameOverHelper>(this)](bool result, const std::string& who) {
                    if (self) self->OnRewardCallback(result, who);
                });
        } else {
            ToastManager::Show("No Ads Available");
        }
        return;
    }
    ToastManager::Show("Please wait before watching another ad.");
    if (engine::Application::IsDevelopmentBuild()) {
        // With two of the five minutes gone, the second toast reads "Wait 3.00m". It queues behind
        // the first.
        const double minutes = std::chrono::duration<double, std::ratio<60>>(kAdCooldown - elapsed).count();
        char text[32];
        std::snprintf(text, sizeof text, "Wait %.2fm", minutes);
        ToastManager::Show(text);
    }
}

void UIGameOverHelper::OnRewardCallback(bool result, const std::string& /*advertiser*/) {
    if (!result) {
        ToastManager::Show("Ads was Skipped.");
        return;
    }
    SetLastAdWatch(engine::Clock::Now());
    // The credit is saved at once; the run-up only shows it arriving, so a
    // player who leaves during it loses nothing.
    if (WorldFloat* coins = CoinsRef.Get()) {
        const float before = coins->GetValue();
        coins->SetValueAndSave(before + static_cast<float>(kCoinBox));
        coins->SetValue(before);
    }
    StartTask(IncrementCoinsRewards(1.f, kCoinBox));
}

engine::Routine UIGameOverHelper::IncrementCoinsRewards(float timeIncrease, int increment) {
    co_await engine::RealSeconds{1.f};
    WorldFloat* coins = CoinsRef.Get();
    if (!coins) co_return;
    float elapsed = 0.f;
    // Read after the one-second wait, so a change to the total in that time is carried into the
    // target.
    int current = static_cast<int>(coins->GetValue());
    const float step = 1.f;
    const int target = current + increment;
    while (elapsed < timeIncrease) {
        // Each frame moves on from the last shown value, not from the start, so the count speeds
        // towards the target. From 1000 to 1500 with 0.1 s frames it shows 1000, 1050, 1140.
        current = static_cast<int>(current + (target - current) * std::clamp(elapsed / step, 0.f, 1.f));
        if (!(coins = CoinsRef.Get())) co_return;
        coins->SetValue(static_cast<float>(current));
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // The loop's last fraction can be below 1 and the cast drops decimals, so the exact target is
    // written at the end.
    if ((coins = CoinsRef.Get())) coins->SetValue(static_cast<float>(target));
}

}  // namespace Tarnwick
