#include "run/GameUIManager.h"

#include "platform/core/SceneObject.h"
#include "uikit/UIView.h"

namespace Tarnwick {

engine::Ref<GameUIManager> GameUIManager::Get;

void GameUIManager::OnCreate() { Get = this; }

void GameUIManager::OnDestroy() {
    if (Get.Get() == this) Get.Reset();
}

void GameUIManager::OnStart() { ShowMainMenu(); }

std::array<const engine::Ref<engine::SceneObject>*, 5> GameUIManager::Views() const {
    return {&MainMenuView, &GameplayView, &PauseView, &SaveMeView, &GameOverView};
}

namespace {
// Views switch at once: the screen on show is known in the same frame.
void HideView(engine::SceneObject& view) {
    if (UIView* v = view.GetComponent<UIView>()) v->HideImmediately();
    view.SetActive(false);
}
}  // namespace

void GameUIManager::HideAllViews() {
    for (auto* view : Views()) {
        if (*view) HideView(**view);
    }
}

void GameUIManager::Show(engine::Ref<engine::SceneObject>& view) {
    if (!view) return;
    view->SetActive(true);
    if (UIView* v = view->GetComponent<UIView>(); v && !v->IsShown()) v->Show(true);
}

void GameUIManager::ShowMainMenu() {
    HideAllViews();
    Show(MainMenuView);
}

void GameUIManager::ShowPauseView() {
    HideAllViews();
    Show(PauseView);
}

void GameUIManager::HidePauseView() {
    if (PauseView) HideView(*PauseView);
}

void GameUIManager::ShowGameplayView(bool /*animated*/) { Show(GameplayView); }

void GameUIManager::ShowUI() {
    HideAllViews();
    Show(GameplayView);
}

void GameUIManager::ShowSaveMeView() {
    HideAllViews();
    Show(SaveMeView);
}

const engine::SceneObject* GameUIManager::VisibleView() const {
    for (const auto* view : Views()) {
        if (*view && (*view)->ActiveSelf()) return view->Get();
    }
    return nullptr;
}

}  // namespace Tarnwick
