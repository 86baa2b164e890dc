#include "run/GameUIManager.h"

#include "platform/core/SceneObject.h"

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

void GameUIManager::HideAllViews() {
    for (auto* view : Views()) {
        if (*view) (*view)->SetActive(false);
    }
}

void GameUIManager::Show(engine::Ref<engine::SceneObject>& view) {
    if (view) view->SetActive(true);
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
    if (PauseView) PauseView->SetActive(false);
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
