#pragma once
// Routes between the screens: exactly one view is shown at a time. Views are
// scene objects switched on and off until the animated views exist.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class GameUIManager : public engine::Component {
public:
    static engine::Ref<GameUIManager> Get;

    engine::Ref<engine::SceneObject> MainMenuView;
    engine::Ref<engine::SceneObject> GameplayView;
    engine::Ref<engine::SceneObject> PauseView;
    engine::Ref<engine::SceneObject> SaveMeView;
    engine::Ref<engine::SceneObject> GameOverView;

    void HideAllViews();
    void ShowMainMenu();
    void ShowPauseView();  // every view hidden, the pause view shown
    void HidePauseView();
    void ShowGameplayView(bool animated);
    void ShowUI();          // every view hidden, the gameplay HUD shown
    void ShowSaveMeView();  // every view hidden, the revive offer shown

    // The view on screen now, for the run summary and tests; null when none.
    const engine::SceneObject* VisibleView() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    std::array<const engine::Ref<engine::SceneObject>*, 5> Views() const;
    void Show(engine::Ref<engine::SceneObject>& view);
};

}  // namespace Tarnwick
