/*
 * Listens for the cancel event just while enabled, and does nothing when there is no event system.
 */
#include "screens/PauseOnBack.h"

#include "platform/ui/EventSystem.h"
#include "run/GameController.h"
#include "uikit/UIViewBase.h"

namespace Tarnwick {

void PauseOnBack::OnEnable() {
    engine::EventSystem* es = UIViewBase::GetEventSystem();
    if (!es) return;
    m_Cancel = es->OnCancel.Subscribe([] {
        // Checked at each press, so back outside a run pauses nothing.
        if (GameController* game = GameController::Get.Get(); game && game->InGame) game->PauseGame();
    });
}

void PauseOnBack::OnDisable() { m_Cancel.Reset(); }

}  // namespace Tarnwick
