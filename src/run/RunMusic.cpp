#include "run/RunMusic.h"

#include <algorithm>

#include "persistence/WorldFloat.h"
#include "platform/audio/MusicManager.h"
#include "platform/core/SceneObject.h"
#include "run/GameController.h"
#include "run/GameStats.h"
#include "run/GameUIManager.h"

namespace Tarnwick {

namespace {
int BestScore(const GameController& game) {
    return game.BestScore ? static_cast<int>(game.BestScore->GetValue()) : 0;
}
}  // namespace

float RunMusic::IntensityAt(float speed, float topSpeed) const {
    const float drive = driveRampSpeed > 0.f ? std::clamp((speed - driveSpeed) / driveRampSpeed, 0.f, 1.f)
                                             : (speed >= driveSpeed ? 1.f : 0.f);
    const bool top = speed >= topSpeed - topSpeedMargin && speed > driveSpeed;
    return drive + (top ? 1.f : 0.f);
}

void RunMusic::OnUpdate() {
    engine::MusicManager& music = engine::MusicManager::Get();
    GameController* game = GameController::Get.Get();
    if (game) {
        // The best score as it stood before this run, for the cue at its
        // end: taken as a fresh run starts (a revived one keeps its start).
        if (game->InGame && (!m_InRun || game->StartTime() != m_RunStart)) {
            if (!m_Started || game->StartTime() != m_RunStart) m_BestAtRunStart = BestScore(*game);
            m_RunStart = game->StartTime();
            m_Started = true;
        }
        m_InRun = game->InGame;
        music.SetIntensity(game->InGame ? IntensityAt(GameController::GameSpeed, game->speed.max) : music.Intensity());
    }
    GameUIManager* ui = GameUIManager::Get.Get();
    if (!ui) return;
    const UIView* shown = ui->VisibleView();
    const bool menu = shown && shown == ui->mainMenuView.Get();
    if (menu && !m_MenuShown) music.PlayMainMenuMusic(true);
    m_MenuShown = menu;
    // Only a run that has ended has a game over to sound.
    const bool gameOver = shown && shown == ui->gameoverView.Get() && game && game->GameEnd && !game->InGame;
    if (gameOver && !m_GameOverShown) {
        const int score = game && game->stats ? game->stats->score() : 0;
        const bool best = game && (score > m_BestAtRunStart || BestScore(*game) > m_BestAtRunStart);
        music.PlayCue(best ? engine::MusicCue::NewBest : engine::MusicCue::GameOver);
        // Beaten once is enough: a later game over of the same run (after a
        // revival from it) has the best to beat again.
        m_BestAtRunStart = std::max(m_BestAtRunStart, score);
    }
    m_GameOverShown = gameOver;
}

}  // namespace Tarnwick
