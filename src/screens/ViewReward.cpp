#include "screens/ViewReward.h"

#include <algorithm>
#include <cmath>

#include "persistence/WorldFloat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITextLabel.h"
#include "platform/ui/UITweens.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "uikit/UIView.h"

namespace Tarnwick {

engine::Ref<ViewReward> ViewReward::Get;

void ViewReward::OnCreate() { Get = this; }

void ViewReward::OnDestroy() {
    // A newer instance may have taken over Get, and an older one going away must not clear it.
    if (Get.Get() == this) Get.Reset();
}

void ViewReward::OnUpdate() {
    // The burst's rays turn slowly behind the key while the view is up.
    if (burst && burst->ActiveSelf()) {
        // 40 degrees a second of unscaled time makes a full turn in nine seconds; fmod keeps the
        // angle below 360.
        m_Angle = std::fmod(m_Angle + 40.f * engine::Time::UnscaledDeltaTime(), 360.f);
        burst->SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.f, 0.f, m_Angle)));
    }
}

bool ViewReward::AnyInput() const {
    const engine::InputSystem* input = engine::InputSystem::Find(GetWorld());
    if (!input) return false;
    const engine::Gamepad& pad = input->GetGamepad();
    for (auto b : {engine::GamepadButton::A, engine::GamepadButton::B, engine::GamepadButton::Start,
                   engine::GamepadButton::Back}) {
        if (pad.WasPressedThisFrame(b)) return true;
    }
    // Touches count while they last, not just on the frame they begin, so a finger already resting
    // on the screen ends the wait.
    return input->GetKeyboard().AnyKeyThisFrame() || input->GetTouchscreen().ActiveTouchCount() > 0 ||
           input->GetMouse().leftButton;
}

bool ViewReward::StillShown() const {
    if (!View) return false;
    // The view routed to last: its own state lags a frame behind a show.
    if (const GameUIManager* ui = GameUIManager::Get.Get()) return ui->VisibleView() == View.Get();
    return View->Owner().ActiveInHierarchy();
}

bool ViewReward::RunUnderWay() {
    const GameController* game = GameController::Get.Get();
    return game && (game->InGame || game->IsStarting() || game->GameEnd);
}

void ViewReward::Reward(int rewardValue, std::function<void()> CallBackEnd) {
    // The keys are the player's from the claim on: credited and saved now,
    // so closing the game during the celebration loses nothing. The
    // celebration only shows them arriving.
    const int keysBefore = KeysWFSO ? static_cast<int>(KeysWFSO->GetValue()) : 0;
    if (KeysWFSO && rewardValue > 0) {
        KeysWFSO->Increment(static_cast<float>(rewardValue));
        KeysWFSO->Save();
        KeysWFSO->ClearTempValue();
    }
    if (LabelCongratulations) LabelCongratulations->SetActive(false);
    if (isRewarding) return;
    // A claim that lands while a run is under way (its video ended late)
    // keeps its keys but puts no menu over the run.
    if (RunUnderWay()) {
        if (CallBackEnd) CallBackEnd();
        return;
    }
    if (ShowRewardAnimationTr) ShowRewardAnimationTr->SetLocalScale(engine::Vec3(0.f));
    StartTask(RewardSequence(rewardValue, keysBefore, std::move(CallBackEnd)));
}

engine::Routine ViewReward::RewardSequence(int rewardValue, int keysBefore, std::function<void()> callBackEnd) {
    isRewarding = true;
    if (hideMenus) hideMenus();
    if (RewardCamera) RewardCamera->SetActive(true);
    if (CoinGO) CoinGO->SetActive(false);
    if (keysLabel) keysLabel->SetText(std::to_string(keysBefore));
    if (amountLabel) amountLabel->SetText("+" + std::to_string(rewardValue) + (rewardValue == 1 ? " key" : " keys"));
    for (auto& key : flyingKeys) {
        if (key) key->SetActive(false);
    }
    if (burst) {
        burst->SetActive(true);
        burst->SetLocalScale(engine::Vec3(0.2f));
        engine::Tweens::Scale(*burst, engine::Vec3(1.f), 0.6f).SetEase(engine::Ease::OutBack).SetRealTime();
    }
    if (ShowRewardAnimationTr) {
        engine::Tweens::Scale(*ShowRewardAnimationTr, engine::Vec3(1.f), 0.5f).SetEase(engine::Ease::OutBack).SetRealTime();
    }
    celebrationSound.Play();
    ShowRewardAnimationEvent.Invoke();
    // Each wait ends early once the player has left the view (back to the
    // menu, a run started): what follows belongs to a screen no longer there.
    for (float waited = 0.f; waited < 1.f && StillShown(); waited += engine::Time::UnscaledDeltaTime()) {
        co_await engine::NextFrame{};
    }

    if (LabelCongratulations && StillShown()) LabelCongratulations->SetActive(true);
    float timer = 5.f;
    while (timer > 0.f && StillShown()) {
        timer -= engine::Time::DeltaTime();
        if (AnyInput()) timer = 0.f;
        co_await engine::NextFrame{};
    }

    // The keys fly from the big key into the counter, one after another.
    const int flying = StillShown() ? std::min<int>(rewardValue, static_cast<int>(flyingKeys.size())) : 0;
    engine::RectTransform* target = KeysGO ? KeysGO->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* from = ShowRewardAnimationTr ? ShowRewardAnimationTr->GetComponent<engine::RectTransform>() : nullptr;
    for (int i = 0; i < flying; ++i) {
        engine::SceneObject* key = flyingKeys[static_cast<std::size_t>(i)].Get();
        auto* rect = key ? key->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !target || !from) continue;
        key->SetActive(true);
        rect->SetAnchoredPosition(from->anchoredPosition);
        const int landed = keysBefore + (i + 1 == flying ? rewardValue : i + 1);
        const float pitch = 1.f + 0.12f * static_cast<float>(i);
        engine::UITweens::AnchorPos(*rect, target->anchoredPosition, 0.45f)
            .SetEase(engine::Ease::InQuad)
            .SetRealTime()
            .SetDelay(0.15f * static_cast<float>(i))
            .OnComplete([this, k = engine::Ref<engine::SceneObject>(key), landed, pitch] {
                if (k) k->SetActive(false);
                if (keysLabel) keysLabel->SetText(std::to_string(landed));
                keySound.Play(pitch);
                if (KeysGO) engine::Tweens::PunchScale(*KeysGO, engine::Vec3(0.15f), 0.25f, 6, 0.5f).SetRealTime();
            });
    }
    if (flying > 0) co_await engine::RealSeconds{0.45f + 0.15f * static_cast<float>(flying - 1) + 0.3f};

    if (RewardCamera) RewardCamera->SetActive(false);
    if (burst) burst->SetActive(false);
    // Only a celebration still on screen hands back to the menu: one left
    // for a run must not put the menu over it.
    if (showMenus && StillShown() && !RunUnderWay()) showMenus();
    isRewarding = false;
    if (callBackEnd) callBackEnd();
    co_await engine::NextFrame{};
}

void ViewReward::Close() {
    if (View) View->Hide(false);
}

}  // namespace Tarnwick
