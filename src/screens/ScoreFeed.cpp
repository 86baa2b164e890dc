#include "screens/ScoreFeed.h"

#include "platform/core/SceneObject.h"
#include "run/GameController.h"
#include "screens/DisplayScore.h"

namespace Tarnwick {

void ScoreFeed::OnCreate() {
    if (!GameController::Get) return;
    m_ScoreSub = GameController::Get->OnScoreChanged.Subscribe([this](int score) {
        if (auto* digits = Owner().GetComponent<DisplayScore>()) digits->SetScore(score);
    });
}

void ScoreFeed::OnDestroy() { m_ScoreSub.Reset(); }

}  // namespace Tarnwick
