#pragma once
// The free-keys button: a rewarded video for keys, at most three times per
// reward window of one hour counted from the window's start. The count of
// the window lives in the record "Pibbet"/"DailyReward" ({"RewardCount":1,
// "SaveDate":"2026-12-24 12:05:00"}); once a second the window's age is
// checked and an hour after its start the count returns to 0. A completed
// video hands the keys over through the reward view's celebration.

#include <chrono>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/JsonRecordFwd.h"
#include "platform/core/Ref.h"
#include "platform/services/Clock.h"

namespace engine {
class UITextLabel;
}

namespace Tarnwick {

class UIButton;

struct RewardData {
    int RewardCount = 0;
    std::string SaveDate;
    // Start of the window; not stored, rebuilt from SaveDate.
    engine::Clock::TimePoint LastRewardDate{};
};

class ButtonDailyReward : public engine::Component {
public:
    static constexpr int kRewardsPerWindow = 3;
    static constexpr std::chrono::hours kWindow{1};
    static constexpr int kRewardKeys = 3;

    RewardData rewardData;
    engine::Ref<UIButton> uIButton;
    float timerCounter = 0.f;
    engine::Ref<engine::UITextLabel> labelLeft;  // rewards left in the window, on the button

    void LoadData();
    void SaveData(engine::Clock::TimePoint saveDate);
    void OnClickReward();
    void ShowReward(bool result, const std::string& advertiser);
    void CheckRewardReset();
    int RewardsLeft() const;
    // Until the window ends, for the refusal.
    std::chrono::seconds TimeLeft() const;
    static std::string TimeLeftText(std::chrono::seconds left);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void ShowLeft();
    void StartNoLaterThanNow();
    engine::Subscription m_Click;
    int m_ShownLeft = -1;
};

}  // namespace Tarnwick

PIBBET_JSON_DECLARE(Tarnwick::RewardData);
