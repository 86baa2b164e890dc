/*
 * Passes each new score or coin total from the run controller to the DisplayScore on the same
 * object.
 */
#include "screens/ScoreFeed.h"

#include "platform/core/SceneObject.h"
#include "run/GameController.h"
#include "screens/DisplayScore.h"

namespace Tarnwick {

void ScoreFeed::OnCreate() {
    if (!GameController::Get) return;
    // The event is picked once, so changing coins after creation has no effect.
    auto& changed = coins ? GameController::Get->OnCoinsChanged : GameController::Get->OnScoreChanged;
    m_ScoreSub = changed.Subscribe([this](int score) {
        DisplayScore* digits = m_Digits.Get();
        if (!digits) {
            digits = Owner().GetComponent<DisplayScore>();
            m_Digits = digits;
        }
        if (digits) digits->SetScore(score);
    });
}

void ScoreFeed::OnDestroy() { m_ScoreSub.Reset(); }

}  // namespace Tarnwick
