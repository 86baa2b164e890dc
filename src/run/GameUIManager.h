#pragma once
// Routes between the screens: exactly one view of its table is shown at a
// time (the one left animates out and takes no input meanwhile, the one
// shown animates in), the button
// and toggle handlers of the menus, the settings toggles, the data reset,
// and leaving a run by fading out and loading the scene "Game" afresh. The
// back key (Escape, Android's back, pad B, the remote's back) goes back one
// level on every screen; the pad's start pauses and resumes.
//
// Screens that live above the run folder (toasts, the reward view, the
// interstitial pacing) are reached through the hooks the scene builder sets.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class Canvas;
class SceneObject;
class UIToggle;
}  // namespace engine

namespace Tarnwick {

class UIView;

class GameUIManager : public engine::Component {
public:
    static engine::Ref<GameUIManager> Get;

    static constexpr std::string_view GameScene = "Game";
    // The game's own pages, set at start-up (file: addresses).
    static inline std::string PrivacyUrl;
    static inline std::string TermsUrl;

    // Scene configuration, in declaration order.
    engine::Ref<engine::SceneObject> ToastManager;
    engine::Ref<UIView> mainMenuView;
    engine::Ref<UIView> optionsView;
    engine::Ref<UIView> quitGameView;
    engine::Ref<UIView> GameplayView;
    engine::Ref<UIView> shopView;
    engine::Ref<UIView> skinsView;
    engine::Ref<UIView> gameoverView;
    engine::Ref<UIView> saveMeView;
    engine::Ref<UIView> pauseView;
    engine::Ref<UIView> highscoreView;
    engine::Ref<UIView> rewardView;
    engine::Ref<engine::UIToggle> toggleMusic;
    engine::Ref<engine::UIToggle> toggleSoundEffects;
    engine::Ref<engine::UIToggle> toggle60Fps;
    engine::Ref<engine::Canvas> Canvas;
    // The pause view's own sound toggles, kept in step with the settings'.
    engine::Ref<engine::UIToggle> pauseToggleMusic;
    engine::Ref<engine::UIToggle> pauseToggleSoundEffects;
    // The data reset's "are you sure" panel inside the settings view.
    engine::Ref<engine::SceneObject> resetConfirmation;

    // Hooks into the screens above the run folder, set by the scene builder.
    std::function<void(const std::string&)> showMessage;  // a toast
    std::function<bool()> rewardedVideoAvailable;
    // Plays a rewarded video; the callback gets (completed, advertiser).
    std::function<void(std::function<void(bool, const std::string&)>)> showRewardedVideo;
    std::function<void(int keys)> grantReward;  // the reward view's key reward
    std::function<void()> displayInterstitial;  // the interstitial pacing's offer
    std::function<void()> despawnPool;          // every pooled object back in its pool
    std::function<void()> quitGame;             // the application quits (default: engine quit)

    // Routing.
    void HideAllViews();
    void ShowMainMenu();
    void ShowPauseView();
    void HidePauseView();
    void ShowGameplayView(bool instant);
    void ShowUI();
    void ShowSaveMeView();
    void ShowGameOver();
    // Every view hidden, the reward celebration shown.
    void ShowRewardView();

    // Control handlers.
    void MainMenuViewOnClickStartGame();
    void MainMenuViewOnClickBack();
    void MainMenuViewOnClickSkins();
    void MainMenuViewOnClickSettings();
    void MainMenuViewOnClickShop();
    void MainMenuViewOnClickRewardAds();
    void RewardAdCallback(bool result, const std::string& advertiser);
    void QuitGameViewOnClickYes();
    void QuitGameViewOnClickNo();
    void GameoverViewOnClickRestart();
    void GameoverViewOnClickHome();
    void HudViewOnClickPause();
    void PauseViewOnClickResume();
    void PauseViewOnClickExitGame();
    void ShopViewOnClickBack();
    void SkinsViewOnClickBack();
    void SettingsViewOnClickBack();
    void SettingsViewAskResetData();     // opens the confirmation
    void SettingsViewCancelResetData();  // closes it
    void SettingsViewResetData();
    void SettingsViewOnClickPrivacy();
    void SettingsViewOnClickTerms();
    void Toggle60Fps(bool change);
    void SoundMusicToggle(bool change);
    void SoundEffectsToggle(bool change);
    void DisplayInterstitial();
    void DespawnPool();
    void UpdateToggle60Fps();
    void UpdateToggleMusic();

    // Back on the revive offer: it closes itself (the screen listens here).
    engine::Event<> onSaveMeBack;

    // Back one level from whatever is on screen (Escape, pad B, remote back).
    void OnBack();
    // The pad's start: pauses a run, resumes a paused one.
    void OnMenuButton();

    // The view on screen now (shown or showing); null when none.
    const UIView* VisibleView() const;
    // Its object's name ("MainMenuView"), or "none".
    std::string VisibleViewName() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static constexpr std::size_t kViewCount = 11;
    std::array<engine::Ref<UIView>*, kViewCount> AllViews();
    std::array<const engine::Ref<UIView>*, kViewCount> AllViews() const;
    void Show(engine::Ref<UIView>& view);
    void SwitchTo(engine::Ref<UIView>& view);
    void HideAllViewsBut(const UIView* keep);
    void Toast(const std::string& text);
    void LeaveRun(bool withInterstitial);
    engine::Ref<UIView> m_Current;
    static inline std::string s_PendingToast;  // for the next scene's first frame
    engine::Subscription m_Cancel;
    engine::Subscription m_MenuButton;
};

}  // namespace Tarnwick
