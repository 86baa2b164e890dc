#include "run/RunMusic.h"

#include <algorithm>

#include "persistence/GameData.h"
#include "platform/audio/MusicManager.h"
#include "platform/core/SceneObject.h"
#include "run/GameController.h"
#include "run/GameStats.h"
#include "run/GameUIManager.h"

namespace Tarnwick {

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
        const bool inRun = game->InGame || game->GameEnd;
        // The best score as it stood before this run, for the cue at its end.
        if (inRun && !m_InRun) m_BestAtRunStart = GameData::HighScore;
        m_InRun = inRun && !m_GameOverShown;
        music.SetIntensity(game->InGame ? IntensityAt(GameController::GameSpeed, game->speed.max) : music.Intensity());
    }
    GameUIManager* ui = GameUIManager::Get.Get();
    if (!ui) return;
    const UIView* shown = ui->VisibleView();
    const bool menu = shown && shown == ui->mainMenuView.Get();
    if (menu && !m_MenuShown) music.PlayMainMenuMusic(true);
    m_MenuShown = menu;
    const bool gameOver = shown && shown == ui->gameoverView.Get();
    if (gameOver && !m_GameOverShown) {
        const int score = game && game->stats ? game->stats->score() : 0;
        const bool best = score > m_BestAtRunStart || GameData::HighScore > m_BestAtRunStart;
        music.PlayCue(best ? engine::MusicCue::NewBest : engine::MusicCue::GameOver);
        m_InRun = false;
    }
    m_GameOverShown = gameOver;
}

}  // namespace Tarnwick
