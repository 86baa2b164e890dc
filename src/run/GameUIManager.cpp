/*
 * Moves the player between the menu and run screens and turns button presses into calls on the
 * game, the settings and the scene loader. Most routes go through SwitchTo, which hides the other
 * views, shows the requested one and records it in m_Current. OnBack and OnMenuButton read that
 * record through VisibleView to decide what a key press means. Leaving a run and resetting the
 * data both reload the scene behind a fade, so anything that must outlast the reload is static or
 * looked up again through Get.
 */
#include "run/GameUIManager.h"

#include "run/Utils.h"

#include "persistence/Storage.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Advertising.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SceneTransition.h"
#include "platform/ui/UIToggle.h"
#include "run/GameController.h"
#include "run/GameSettings.h"
#include "sound/SoundVolumeManager.h"
#include "uikit/UIView.h"

namespace Tarnwick {

engine::Ref<GameUIManager> GameUIManager::Get;

// Gives pointers to the member refs, so loops see whatever the scene set, and each entry must be
// tested for an unset view. The list must match kViewCount: one entry too few would leave a null
// pointer at the end for the loops to dereference.
std::array<engine::Ref<UIView>*, GameUIManager::kViewCount> GameUIManager::AllViews() {
    return {&mainMenuView, &optionsView, &quitGameView, &GameplayView, &shopView,   &skinsView,
            &gameoverView, &saveMeView,  &pauseView,    &highscoreView, &rewardView};
}

std::array<const engine::Ref<UIView>*, GameUIManager::kViewCount> GameUIManager::AllViews() const {
    return {&mainMenuView, &optionsView, &quitGameView, &GameplayView, &shopView,   &skinsView,
            &gameoverView, &saveMeView,  &pauseView,    &highscoreView, &rewardView};
}

void GameUIManager::OnCreate() {
    Get = this;
    if (!Canvas) Canvas = Owner().GetComponent<engine::Canvas>();
    // The view objects are switched on here, and OnStart puts the views away again before it shows
    // the main menu.
    for (auto* view : AllViews()) {
        if (*view) (*view)->Owner().SetActive(true);
    }
}

void GameUIManager::OnDestroy() {
    // Clears the shared reference only if it still names this instance, so a manager that has
    // already registered for the next scene is not lost when the old one goes.
    if (Get.Get() == this) Get.Reset();
}

void GameUIManager::OnEnable() {
    UpdateToggle60Fps();
    if (engine::EventSystem* es = UIViewBase::GetEventSystem()) {
        // Both lambdas hold a bare this, so the subscriptions are kept in members and dropped in
        // OnDisable.
        m_Cancel = es->OnCancel.Subscribe([this] { OnBack(); });
        m_MenuButton = es->OnMenu.Subscribe([this] { OnMenuButton(); });
    }
}

void GameUIManager::OnDisable() {
    m_Cancel.Reset();
    m_MenuButton.Reset();
}

void GameUIManager::OnStart() {
    // Nothing is on show yet: every view is put away at once.
    for (auto* view : AllViews()) {
        if (*view) (*view)->HideImmediately();
    }
    // Show is enough here, without SwitchTo, because the loop above has just put every view away.
    Show(mainMenuView);
    UpdateToggleMusic();
    if (ToastManager) ToastManager->SetActive(true);
    // Text left by the scene before this one, such as the data reset message. Clearing it after
    // use keeps it from appearing again at the next reload.
    if (!s_PendingToast.empty()) {
        Toast(s_PendingToast);
        s_PendingToast.clear();
    }
}

// --- Routing ---------------------------------------------------------------

void GameUIManager::HideAllViews() { HideAllViewsBut(nullptr); }

// Passing null hides everything. m_Current is cleared even when a view is kept, so a caller that
// keeps one must show it afterwards or VisibleView reports nothing.
void GameUIManager::HideAllViewsBut(const UIView* keep) {
    // A screen on show leaves with its hide animation (it takes no input
    // from the moment it is asked to go); one not on show is put away at
    // once. The view routed to next is left alone, so routing to the screen
    // already up does not hide and show it again.
    for (auto* view : AllViews()) {
        UIView* v = view->Get();
        if (!v || v == keep) continue;
        // Both branches below skip a view that is already hiding, so its running animation is
        // neither restarted nor cut short.
        const bool onShow = v->Owner().ActiveInHierarchy() && (v->VisibilityState == VisibilityState::Visible ||
                                                               v->VisibilityState == VisibilityState::Showing);
        if (onShow && !v->IsHiding()) v->Hide(false);
        else if (!v->IsHiding()) v->HideImmediately();
    }
    m_Current.Reset();
}

// The order matters: hiding clears m_Current and Show sets it again. If the requested view is
// unset, the others still go and no view is current.
void GameUIManager::SwitchTo(engine::Ref<UIView>& view) {
    HideAllViewsBut(view.Get());
    Show(view);
}

void GameUIManager::Show(engine::Ref<UIView>& view) {
    if (!view) return;
    view->Owner().SetActive(true);
    view->Show(false);
    // Recorded at the request, not at the end of the animation, so a back press during the
    // entrance already acts on the new view.
    m_Current = view;
}

void GameUIManager::ShowRewardView() {
    SwitchTo(rewardView);
}

void GameUIManager::ShowMainMenu() {
    SwitchTo(mainMenuView);
}

void GameUIManager::ShowPauseView() {
    SwitchTo(pauseView);
    // The pause view has its own sound toggles, so they are read again from the stored mute values
    // each time it opens.
    UpdateToggleMusic();
}

void GameUIManager::HidePauseView() {
    if (pauseView && pauseView->IsShown() && !pauseView->IsHiding()) pauseView->Hide(false);
    // Cleared only while the pause view is still the current one. If another view has been routed
    // to meanwhile, that record stays.
    if (m_Current == pauseView) m_Current.Reset();
}

void GameUIManager::ShowGameplayView(bool instant) {
    // Unlike ShowUI, which would still hide the other views, this leaves the screen as it is when
    // there is no gameplay view.
    if (!GameplayView) return;
    HideAllViewsBut(GameplayView.Get());
    GameplayView->Owner().SetActive(true);
    GameplayView->Show(instant);
    m_Current = GameplayView;
}

void GameUIManager::ShowUI() {
    SwitchTo(GameplayView);
}

void GameUIManager::ShowSaveMeView() {
    SwitchTo(saveMeView);
}

void GameUIManager::ShowGameOver() {
    SwitchTo(gameoverView);
}

// --- Handlers --------------------------------------------------------------

void GameUIManager::Toast(const std::string& text) {
    if (showMessage) showMessage(text);
    else engine::Log::Info("toast: ", text);
}

void GameUIManager::MainMenuViewOnClickStartGame() {
    GameController* game = GameController::Get.Get();
    // A press is ignored while a run is in play, starting or ended, so a double tap cannot start a
    // second run.
    if (!game || game->InGame || game->IsStarting() || game->GameEnd) return;
    SwitchTo(GameplayView);
    game->StartGame(true);
}

void GameUIManager::MainMenuViewOnClickBack() {
    SwitchTo(quitGameView);
}

void GameUIManager::MainMenuViewOnClickSkins() {
    SwitchTo(skinsView);
    // SkinsViewOnClickBack undoes this with SetMenuCamera, so another way out of the skins view
    // has to restore the camera too.
    if (GameController::Get) GameController::Get->SetShopCamera();
}

void GameUIManager::MainMenuViewOnClickSettings() {
    SwitchTo(optionsView);
    UpdateToggleMusic();
    UpdateToggle60Fps();
}

void GameUIManager::MainMenuViewOnClickShop() {
    SwitchTo(shopView);
}

void GameUIManager::MainMenuViewOnClickRewardAds() {
    // Does nothing, without a toast, if either hook is unset or no video is ready.
    if (!rewardedVideoAvailable || !showRewardedVideo || !rewardedVideoAvailable()) return;
    // The result can arrive long after the press, so the callback holds a Ref and tests it instead
    // of capturing this.
    showRewardedVideo([self = engine::Ref<GameUIManager>(this)](bool result, const std::string& advertiser) {
        if (self) self->RewardAdCallback(result, advertiser);
    });
}

void GameUIManager::RewardAdCallback(bool result, const std::string& /*advertiser*/) {
    if (!result) {
        Toast("No Ads Available");
        return;
    }
    // Reached only when the video reported success; a failed one ends in the toast above and
    // grants nothing.
    if (grantReward) grantReward(3);
}

void GameUIManager::QuitGameViewOnClickYes() {
    engine::SceneTransition& fade = engine::SceneTransition::Instance(GetWorld());
    auto quit = quitGame ? quitGame : [] { Utils::QuitGame(); };
    // Quitting is handed to the transition so that it happens with the fade to black, not at the
    // press. The quitGame hook takes precedence over the engine's quit.
    fade.BeforeLoad(std::move(quit));
    fade.Fade({}, 1.f, {0.f, 0.f, 0.f, 1.f});
}

void GameUIManager::QuitGameViewOnClickNo() { ShowMainMenu(); }

// Restart and home do the same: the scene is reloaded and its OnStart opens the main menu.
void GameUIManager::GameoverViewOnClickRestart() { LeaveRun(true); }
void GameUIManager::GameoverViewOnClickHome() { LeaveRun(true); }

void GameUIManager::HudViewOnClickPause() {
    // Only the controller is told; no view is switched here.
    if (GameController::Get) GameController::Get->PauseGame();
}

void GameUIManager::PauseViewOnClickResume() {
    if (GameController::Get) GameController::Get->ResumeGame();
}

void GameUIManager::PauseViewOnClickExitGame() { LeaveRun(false); }

void GameUIManager::ShopViewOnClickBack() {
    ShowMainMenu();
}

void GameUIManager::SkinsViewOnClickBack() {
    ShowMainMenu();
    if (GameController::Get) GameController::Get->SetMenuCamera();
}

void GameUIManager::SettingsViewOnClickBack() {
    // Closes the confirmation first, so it is not still open the next time the settings are shown.
    SettingsViewCancelResetData();
    ShowMainMenu();
}

void GameUIManager::SettingsViewAskResetData() {
    if (resetConfirmation) resetConfirmation->SetActive(true);
}

void GameUIManager::SettingsViewCancelResetData() {
    if (resetConfirmation) resetConfirmation->SetActive(false);
}

void GameUIManager::SettingsViewResetData() {
    SettingsViewCancelResetData();
    engine::SceneTransition& fade = engine::SceneTransition::Instance(GetWorld());
    // Tested before anything is deleted, so a press during a fade leaves the save folder alone.
    if (fade.IsBusy()) return;
    if (!Storage::DeleteAll(Storage::RootName)) engine::Log::Warning("Data reset: the save folder could not be removed");
    // The scene's variables still hold the old values and would write them
    // back at their next save: the scene is loaded afresh from the emptied
    // folder, and the new one tells the player.
    s_PendingToast = "Data Reseted";
    fade.BeforeLoad([] {
        if (GameUIManager* ui = Get.Get()) ui->DespawnPool();
    });
    fade.Fade(std::string(GameScene), 0.5f, {0.f, 0.f, 0.f, 1.f});
}

void GameUIManager::SettingsViewOnClickPrivacy() { engine::Application::OpenURL(PrivacyUrl); }
void GameUIManager::SettingsViewOnClickTerms() { engine::Application::OpenURL(TermsUrl); }

void GameUIManager::Toggle60Fps(bool change) {
    // The toggle is redrawn from the stored setting, so the new value has to be stored first.
    GameSettings::SetIsFps60Enabled(change);
    UpdateToggle60Fps();
    GameSettings::UpdateFps();
}

void GameUIManager::SoundMusicToggle(bool change) {
    // The toggle means "on" and the setting means "muted", hence the negation: switching music on
    // passes false. Without a sound manager instance the static setter takes the value.
    if (SoundVolumeManager* sound = SoundVolumeManager::Get.Get()) sound->SetMusicMute(!change);
    else SoundVolumeManager::MusicMute(!change);
    UpdateToggleMusic();
}

void GameUIManager::SoundEffectsToggle(bool change) {
    if (SoundVolumeManager* sound = SoundVolumeManager::Get.Get()) sound->SetSoundMute(!change);
    else SoundVolumeManager::SoundsMute(!change);
    UpdateToggleMusic();
}

void GameUIManager::DisplayInterstitial() {
    if (displayInterstitial) displayInterstitial();
}

void GameUIManager::DespawnPool() {
    if (despawnPool) despawnPool();
}

void GameUIManager::UpdateToggle60Fps() {
    if (toggle60Fps) toggle60Fps->SetIsOn(GameSettings::IsFps60Enabled(), false);
}

// Both pairs are drawn from the same two mute values, so a change made in the settings or the
// pause view shows in both. Any toggle may be unset.
void GameUIManager::UpdateToggleMusic() {
    if (toggleMusic) toggleMusic->SetIsOn(!SoundVolumeManager::MusicMute(), false);
    if (toggleSoundEffects) toggleSoundEffects->SetIsOn(!SoundVolumeManager::SoundsMute(), false);
    if (pauseToggleMusic) pauseToggleMusic->SetIsOn(!SoundVolumeManager::MusicMute(), false);
    if (pauseToggleSoundEffects) pauseToggleSoundEffects->SetIsOn(!SoundVolumeManager::SoundsMute(), false);
}

void GameUIManager::LeaveRun(bool withInterstitial) {
    engine::SceneTransition& fade = engine::SceneTransition::Instance(GetWorld());
    // A second press during the fade stops here, before it can register the callbacks again.
    if (fade.IsBusy()) return;
    // The callbacks outlive this scene: they reach the new instance, if any.
    fade.BeforeLoad([] {
        if (GameUIManager* ui = Get.Get()) ui->DespawnPool();
    });
    // True from the game-over buttons, false when the player exits from the pause view.
    if (withInterstitial) {
        fade.BeforeLoad([] {
            if (GameUIManager* ui = Get.Get()) ui->DisplayInterstitial();
        });
    }
    fade.Fade(std::string(GameScene), 1.f, {0.f, 0.f, 0.f, 1.f});
}

// --- Back navigation -------------------------------------------------------

void GameUIManager::OnBack() {
    // A sponsor card takes the key for itself; so does a fade under way.
    if (engine::Advertising::IsShowing()) return;
    // Find can give null when there is no transition, so a back press is checked without needing
    // one.
    if (engine::SceneTransition* fade = engine::SceneTransition::Find(); fade && fade->IsBusy()) return;
    const UIView* shown = VisibleView();
    // Past this point shown is not null, so view refs left unset cannot match in the chain below.
    if (!shown) return;
    if (shown == mainMenuView.Get()) MainMenuViewOnClickBack();
    else if (shown == quitGameView.Get()) QuitGameViewOnClickNo();
    else if (shown == optionsView.Get()) {
        // Back closes the open confirmation first; a second press then leaves the settings.
        if (resetConfirmation && resetConfirmation->ActiveSelf()) SettingsViewCancelResetData();
        else SettingsViewOnClickBack();
    } else if (shown == shopView.Get()) ShopViewOnClickBack();
    else if (shown == skinsView.Get()) SkinsViewOnClickBack();
    else if (shown == GameplayView.Get()) HudViewOnClickPause();
    else if (shown == pauseView.Get()) PauseViewOnClickResume();
    else if (shown == saveMeView.Get()) onSaveMeBack.Invoke();
    else if (shown == gameoverView.Get()) GameoverViewOnClickHome();
    else if (shown == rewardView.Get()) ShowMainMenu();
}

void GameUIManager::OnMenuButton() {
    GameController* game = GameController::Get.Get();
    if (!game || engine::Advertising::IsShowing()) return;
    const UIView* shown = VisibleView();
    // The extra test of shown matters when no view is up and pauseView is unset: two nulls would
    // compare equal and resume the game.
    if (shown == pauseView.Get() && shown) PauseViewOnClickResume();
    else if (game->InGame) game->PauseGame();
}

const UIView* GameUIManager::VisibleView() const {
    // The view routed to last, from the moment it was asked for (its show
    // animation starts at the next tween update).
    const UIView* v = m_Current.Get();
    // A current view whose object has been switched off, itself or through a parent, counts as
    // none.
    return v && v->Owner().ActiveInHierarchy() ? v : nullptr;
}

std::string GameUIManager::VisibleViewName() const {
    const UIView* v = VisibleView();
    return v ? v->Owner().Name() : "none";
}

}  // namespace Tarnwick
