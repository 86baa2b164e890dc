#include "screens/ButtonDailyReward.h"

#include <algorithm>

#include "persistence/Storage.h"
#include "platform/core/Application.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UITextLabel.h"
#include "screens/ToastManager.h"
#include "screens/ViewReward.h"
#include "uikit/UIButton.h"


namespace Tarnwick {

namespace {
constexpr const char* kFolder = "Pibbet";
constexpr const char* kKey = "DailyReward";
}  // namespace

void ButtonDailyReward::OnCreate() {
    LoadData();
    if (!uIButton) uIButton = Owner().GetComponent<UIButton>();
    if (uIButton) {
        m_Click = uIButton->onClick().Subscribe([self = engine::Ref<ButtonDailyReward>(this)] {
            if (self) self->OnClickReward();
        });
    }
}

void ButtonDailyReward::LoadData() {
    const RewardData fresh;
    rewardData = Storage::Load(fresh, kFolder, kKey);
    if (auto date = engine::Clock::FromText(rewardData.SaveDate)) {
        rewardData.LastRewardDate = *date;
        // A damaged count never takes more than the window's rewards away,
        // nor gives more.
        rewardData.RewardCount = std::clamp(rewardData.RewardCount, 0, kRewardsPerWindow);
        StartNoLaterThanNow();
    } else {
        // No record yet (a first start), or one whose date cannot be read.
        if (!rewardData.SaveDate.empty())
            engine::Log::Warning("Error saved Date Time (", Storage::Describe(kFolder, kKey), " holds no date from 1970 to 2199)");
        rewardData = fresh;
    }
    ShowLeft();
}

void ButtonDailyReward::SaveData(engine::Clock::TimePoint saveDate) {
    rewardData.SaveDate = engine::Clock::ToText(saveDate);
    Storage::Save(rewardData, kFolder, kKey);
}

void ButtonDailyReward::OnUpdate() {
    if (RewardsLeft() != m_ShownLeft) ShowLeft();
    timerCounter += engine::Time::DeltaTime();
    if (timerCounter < 1.f) return;
    timerCounter = 0.f;
    CheckRewardReset();
}

void ButtonDailyReward::StartNoLaterThanNow() {
    // A window that starts in the future (the clock was put back) would keep
    // the button shut for as long; starting it again with a fresh count would
    // hand out rewards for every turn of the clock. It starts now and keeps
    // its count.
    const auto now = engine::Clock::Now();
    if (rewardData.LastRewardDate <= now) return;
    rewardData.LastRewardDate = now;
    SaveData(now);
}

void ButtonDailyReward::CheckRewardReset() {
    StartNoLaterThanNow();
    const auto now = engine::Clock::Now();
    if (rewardData.LastRewardDate + kWindow < now) {
        rewardData.RewardCount = 0;
        rewardData.LastRewardDate = now;
        SaveData(rewardData.LastRewardDate);
        ShowLeft();
    }
}

int ButtonDailyReward::RewardsLeft() const { return std::max(0, kRewardsPerWindow - rewardData.RewardCount); }

std::chrono::seconds ButtonDailyReward::TimeLeft() const {
    const auto left = rewardData.LastRewardDate + kWindow - engine::Clock::Now();
    return std::max(std::chrono::seconds(0), std::chrono::ceil<std::chrono::seconds>(left));
}

std::string ButtonDailyReward::TimeLeftText(std::chrono::seconds left) {
    if (left.count() < 60) return std::to_string(std::max<long long>(1, left.count())) + " s";
    return std::to_string((left.count() + 59) / 60) + " min";
}

void ButtonDailyReward::ShowLeft() {
    if (!labelLeft) return;
    m_ShownLeft = RewardsLeft();
    labelLeft->SetText(std::to_string(m_ShownLeft));
}

void ButtonDailyReward::OnClickReward() {
    // A window that ended since the last once-a-second check ends now.
    CheckRewardReset();
    if (rewardData.RewardCount > kRewardsPerWindow - 1) {
        const std::string wait = TimeLeftText(TimeLeft());
        ToastManager::Show(engine::Application::IsDevelopmentBuild()
                  ? "You have reached the maximum number of rewards for today; next in " + wait
                  : "No more free keys for now: try again in " + wait);
        return;
    }
    if (engine::Advertising::IsShowing()) return;
    if (!engine::Advertising::IsRewardedVideoAvailable()) {
        ToastManager::Show("No video available");
        return;
    }
    engine::Advertising::ShowRewardedVideo([self = engine::Ref<ButtonDailyReward>(this)](bool result, const std::string& advertiser) {
        if (self) self->ShowReward(result, advertiser);
    });
}

void ButtonDailyReward::ShowReward(bool result, const std::string& /*advertiser*/) {
    if (!result) {
        ToastManager::Show("No ads available");
        return;
    }
    // Counted in the window it falls in: one that ended while the video ran
    // (or a first start's, which has no start yet) begins now, so the next
    // check cannot wipe this reward from the count.
    CheckRewardReset();
    if (ViewReward* view = ViewReward::Get.Get()) view->Reward(kRewardKeys, [] {});
    rewardData.RewardCount += 1;
    SaveData(engine::Clock::Now());
    ShowLeft();
    engine::Analytics::LogEvent("Daily Reward");
}

}  // namespace Tarnwick
