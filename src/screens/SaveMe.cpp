/*
 * Runs the revive offer from the moment its view starts to show until a key, a video or the timer
 * decides it. OnShowStart resets the labels, timer and pulse; OnUpdate then drains the timer
 * image, whose fill amount is the only clock kept. Paying with keys, finishing a video and running
 * out of time share the latch m_Ending: once one sets it, the others return early until the next
 * OnShowStart clears it.
 */
#include "screens/SaveMe.h"

#include <cmath>
#include <string>

#include "persistence/WorldFloat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "screens/ToastManager.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

void SaveMe::OnCreate() {
    if (!View) View = Owner().GetComponent<UIView>();
    // At creation: the offer is first shown before this component's first frame.
    if (View) m_ShowStart = View->OnShowStartEvent.Subscribe([this] { OnShowStart(); });
}

void SaveMe::OnEnable() {
    // The back key takes the same route as the close button. OnShowStart may run both from here
    // and from the view's event, so it sets everything from scratch.
    if (GameUIManager* ui = GameUIManager::Get.Get()) m_Back = ui->onSaveMeBack.Subscribe([this] { OnClickClose(); });
    OnShowStart();
}

void SaveMe::OnDisable() {
    m_Back.Reset();
    // The pulse loops without end, so it has to be killed here.
    if (m_Pulse.IsActive()) m_Pulse.Kill();
}

void SaveMe::OnDestroy() {
    m_ShowStart.Reset();
    m_Back.Reset();
}

void SaveMe::OnShowStart() {
    m_Ending = false;
    if (wait) wait->SetFillAmount(1.f);
    if (labelKeysNeed) labelKeysNeed->SetText(std::to_string(currentKeysNeed));
    if (labelCurrentKeys && KeysWorldFloat) {
        labelCurrentKeys->SetText(std::to_string(static_cast<int>(KeysWorldFloat->GetValue())));
    }
    // Too few keys show on the key button before it is pressed, and the
    // offer opens on the video instead.
    const bool enough = KeysWorldFloat && static_cast<int>(std::trunc(KeysWorldFloat->GetValue())) >= currentKeysNeed;
    if (keysButton) UIKit::ShowOffer(*keysButton, enough ? UIKit::Offer::Affordable : UIKit::Offer::Short, labelKeysNeed.Get());
    if (View) {
        // Without a video button the key button is selected even when the keys fall short.
        UIButton* first = enough || !videoButton ? keysButton.Get() : videoButton.Get();
        if (first) View->SetSelectedObject = &first->Owner();
    }
    if (ClockImage) {
        // A pulse from an earlier call is killed and the scale put back to 1 first, or two tweens
        // would drive the same scale.
        if (m_Pulse.IsActive()) m_Pulse.Kill();
        ClockImage->SetLocalScale(engine::Vec3(1.f));
        m_Pulse = engine::Tweens::Scale(*ClockImage, engine::Vec3(1.2f), 0.2f)
                      .SetLoops(-1, engine::LoopType::Yoyo)
                      .SetEase(engine::Ease::Linear);
    }
}

float SaveMe::Fill() const { return wait ? wait->FillAmount() : 0.f; }

void SaveMe::OnUpdate() {
    if (!View || View->VisibilityState != VisibilityState::Visible || m_Ending) return;
    if (!wait) return;
    wait->SetFillAmount(wait->FillAmount() - kDrainPerSecond * engine::Time::DeltaTime());
    // From 1 down to 0.05 at 0.175 a second gives about 5.4 seconds of game time to decide.
    if (wait->FillAmount() <= kEndFill) {
        m_Ending = true;
        if (GameUIManager* ui = GameUIManager::Get.Get()) ui->ShowGameOver();
    }
}

void SaveMe::OnClickKeyUse() {
    if (!KeysWorldFloat || m_Ending) return;
    // Only whole keys count: 2.9 held pays a price of 2 but not of 3.
    const int held = static_cast<int>(std::trunc(KeysWorldFloat->GetValue()));
    if (held < currentKeysNeed) {
        ToastManager::Show("Need more Keys!");
        return;
    }
    KeysWorldFloat->Increment(static_cast<float>(-currentKeysNeed));
    KeysWorldFloat->Save();
    m_Ending = true;
    if (GameController* game = GameController::Get.Get()) game->UseKey();
    // Doubled after the payment, so successive key revives cost 1, 2, 4 from a start of 1.
    currentKeysNeed *= 2;
}

void SaveMe::OnClickAd() {
    if (m_Ending) return;
    if (!engine::Advertising::IsRewardedVideoAvailable()) {
        ToastManager::Show("No Ads Available. Try later");
        return;
    }
    // m_Ending stays false while the video plays, so a skipped one leaves the offer open. The Ref
    // is tested because the component may be gone when the answer comes.
    engine::Advertising::ShowRewardedVideo([self = engine::Ref<SaveMe>(this)](bool completed, const std::string& who) {
        if (self) self->RewardedAdCompletedHandler(completed, who);
    });
}

void SaveMe::RewardedAdCompletedHandler(bool completed, const std::string& /*advertiser*/) {
    if (!completed || m_Ending) return;
    StopAllRoutines();
    m_Ending = true;
    engine::Advertising::RunOnMainThread([view = View] {
        // Posted: by the time it runs the offer must still be the screen and
        // the run still over, or a late answer would revive a run that moved on.
        GameController* game = GameController::Get.Get();
        const GameUIManager* ui = GameUIManager::Get.Get();
        if (!game || !game->GameEnd || !view || (ui && ui->VisibleView() != view.Get())) return;
        game->SaveMe();
        engine::Analytics::LogEvent("Reward Save me");
    });
}

void SaveMe::OnClickClose() {
    // Only empties the timer: the next OnUpdate with the view visible finds it below kEndFill and
    // shows the game-over screen, as when time runs out.
    if (wait) wait->SetFillAmount(0.f);
}

}  // namespace Tarnwick
