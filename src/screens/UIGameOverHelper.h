#pragma once
// The game-over screen: when it starts to show, the run counter advances;
// once shown, the run's score and coins count up from zero, then the coins
// are banked into the coin total and a beaten best score is shown on the
// high-score banner for two seconds. Banking (the coins and a beaten best,
// saved together) happens exactly once per showing, also when the player
// leaves or closes the game before the count-up is done.
// A more-coins button plays a rewarded video at most once per five minutes
// ("LastAdWatch") and credits 500 coins for a completed one.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/services/Clock.h"

namespace engine {
class UITextLabel;
}

namespace Tarnwick {

class UIView;
class WorldFloat;

class UIGameOverHelper : public engine::Component {
public:
    static constexpr std::string_view LastAdWatchKey = "LastAdWatch";
    static constexpr int kCoinBox = 500;
    static constexpr std::chrono::minutes kAdCooldown{5};

    engine::Ref<engine::UITextLabel> scoreLabel;
    engine::Ref<engine::UITextLabel> coinboxLabel;
    engine::Ref<engine::UITextLabel> collectedCoinLabel;
    engine::Ref<WorldFloat> CoinsRef;  // the coin total the run's coins go into
    engine::Ref<Tarnwick::UIView> View;  // the animated view on the same object
    int scoreFrom = 0, scoreTo = 0;
    int coinboxFrom = 0, coinboxTo = 0;
    int collectedCoinsFrom = 0, collectedCoinsTo = 0;

    void OnClickMoreCoinsAds();
    void OnRewardCallback(bool result, const std::string& advertiser);
    // Jumps to the end of the count-up (a tap on the screen, leaving it).
    void SkipCountUp();
    bool Banked() const { return m_Banked; }

    // When the last more-coins video was completed; a missing or unreadable
    // stored text reads as never, so the button is never disabled by it.
    static engine::Clock::TimePoint LastAdWatch();
    static void SetLastAdWatch(engine::Clock::TimePoint t);

    // Labels show counts with halves to the even neighbour (2.5 -> 2).
    static std::string CountText(double value);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnShowStart();
    void OnShowEnd();
    engine::Routine CountUpCoins();
    void CountUpCompleted();
    engine::Routine HighScoreBanner(int score);
    engine::Routine IncrementCoinsRewards(float timeIncrease, int increment);
    void BankRun();
    void ShowFinalLabels();

    engine::Subscription m_ShowStart, m_ShowEnd;
    engine::RoutineId m_CountUp = 0;
    bool m_Counting = false;
    bool m_TargetsSet = false;
    bool m_Banked = true;  // nothing to bank until the screen shows
    int m_NewBest = 0;     // the record this showing set, for the banner
};

}  // namespace Tarnwick
