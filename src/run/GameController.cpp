#include "run/GameController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/MusicManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/DisplaySettings.h"
#include "preferences/AccessSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/render/CurvedWorld.h"
#include "run/GameSettings.h"
#include "run/GameStats.h"
#include "run/GameUIManager.h"
#include "run/VoskAndroid.h"

namespace Tarnwick {

engine::Ref<GameController> GameController::Get;
float GameController::GameSpeed = 0.f;
int GameController::multiple = 1;

void GameController::ResetStatics() {
    GameSpeed = 0.f;
    multiple = 1;
}

// A count below zero (an edited file) counts as none.
int GameController::PlayTimes() { return std::max(0, engine::Settings::GetInt("playTimes", 0)); }
void GameController::SetPlayTimes(int value) { engine::Settings::SetInt("playTimes", value); }

void GameController::OnCreate() {
    Get = this;
    multiple = 1;
    stats = &GameStats::Instance();
    awakeDone = true;
}

void GameController::OnDestroy() {
    // Get is cleared only while it still points here, so an instance that has registered since
    // stays reachable.
    if (Get.Get() == this) Get.Reset();
}

void GameController::OnStart() {
    // PauseGame leaves the time scale at zero, and a run left from the pause view never passes
    // through ResumeGame. Without this line the next scene would start frozen.
    engine::Time::SetTimeScale(1.f);
    SetMenuCamera();
    GameSettings::UpdateFps();
    InGame = false;
    GameEnd = false;
    if (VoskAndroid::IsPlayingOnTV() && PauseButton) PauseButton->SetActive(false);
    // A draw of 0 gives a factor of -1 and a draw of 1 gives +1, so the track bends to one side or
    // the other for the whole life of the scene.
    horizontalBendSize *= static_cast<float>(engine::Random::Range(0, 2) * 2 - 1);
}

void GameController::OnUpdate() {
    if (InGame && !GameEnd) {
        GameStats& s = GameStats::Instance();
        s.CalculateScore();
        const float elapsed = static_cast<float>(engine::Time::GameTime()) - startTime;
        GameSpeed = Speed(elapsed);
        if (Access::Get().assist) assistRun = true;
        if (s.score() != lastScore) OnScoreChanged.Invoke(s.score());
        lastScore = s.score();
    }
    UpdateCurveWorld();
}

float GameController::Speed(float t) const {
    const float ramp =
        speed.rampUpDuration > t ? speed.min + (speed.max - speed.min) * t / speed.rampUpDuration : speed.max;
    if (!Access::Get().assist) return ramp;
    // Assist: the ramp stops at the chosen share of the top speed, never below the start.
    return std::min(ramp, std::max(speed.min, speed.max * Access::Get().assistShare));
}

float GameController::SpeedAhead(float ahead) const {
    // A started run goes on from its own time on the curve; at the menu the
    // run has not begun, so the distance is covered from its start.
    float t = m_RunStarted ? static_cast<float>(engine::Time::GameTime()) - startTime : 0.f;
    if (t < 0.f) t = 0.f;
    // Quarter-second steps of the curve: an arc is a few coins 15 units
    // apart, and the speed moves by well under one unit per second a step.
    constexpr float kStep = 0.25f;
    float covered = 0.f;
    for (int i = 0; i < 4000 && covered < ahead; ++i) {
        covered += Speed(t) * kStep;
        t += kStep;
    }
    return std::max(Speed(t), speed.min);
}

void GameController::UpdateMeters() {
    if (!runner) return;
    // With 8 units per meter, z = 20 gives 2.5 and is stored as 2 meters.
    const float q = runner->Position().z / distancePerMeter;
    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the default
    // floating-point rounding mode does.
    stats->meters = std::nearbyint(q);
}

void GameController::UpdateCurveWorld() {
    if (!bendController) return;
    engine::CurvedWorldController& bend = *bendController;
    if (engine::Application::RunningPlatform() == engine::Platform::WindowsEditor && !CurveWorldEditor) {
        bend.bendVerticalSize = 0.f;
        bend.bendVerticalOffset = 0.f;
        bend.bendHorizontalSize = 0.f;
        bend.bendHorizontalOffset = 0.f;
    } else {
        bend.bendVerticalSize = verticalBendSize;
        bend.bendVerticalOffset = bendVerticalOffset;
        // Reduced motion: the track still falls away, but never swings sideways.
        bend.bendHorizontalSize = engine::Display::Get().reduceMotion ? 0.f : horizontalBendSize;
        bend.bendHorizontalOffset = bendHorizontalOffset;
    }
    bend.ManualUpdate();
}

void GameController::StartGame(bool isFirstTime) {
    SetGameplayCamera();
    if (SwipeController) SwipeController->SetActive(true);
    if (GestureManager) GestureManager->SetActive(true);
    // Marks the gap before InGame turns true, so that a second press of the start button is
    // refused.
    m_Starting = true;
    StartTask(StartGameRoutine(isFirstTime));
}

engine::Routine GameController::StartGameRoutine(bool isFirstTime) {
    co_await engine::WallClock{0.5f, LifetimeToken()};
    m_Starting = false;
    InGame = true;
    GameEnd = false;
    if (isFirstTime) {
        startTime = static_cast<float>(engine::Time::GameTime());
        m_RunStarted = true;
        // A run is an assist run once assist was on at any moment of it.
        assistRun = Access::Get().assist;
    }
    // A revived run carries its music on from where the crash stopped it.
    engine::MusicManager::Get().PlayInGameMusic(true, !isFirstTime);
}

void GameController::EndGame() {
    // The crash comes in the runner's frame, after this controller turned
    // meters into score: the meters of that last step would never count.
    if (InGame && !GameEnd) {
        UpdateMeters();
        GameStats& s = GameStats::Instance();
        s.CalculateScore();
        if (s.score() != lastScore) OnScoreChanged.Invoke(s.score());
        lastScore = s.score();
    }
    engine::MusicManager::Get().StopAllMusic(true);
    InGame = false;
    GameEnd = true;
    OnRunEnded.Invoke();
    StartTask(EndGameRoutine());
}

engine::Routine GameController::EndGameRoutine() {
    co_await engine::WallClock{1.5f, LifetimeToken()};
    if (GameUIManager::Get) GameUIManager::Get->ShowSaveMeView();
}

void GameController::PauseGame() {
    // Also ignores a pause during the start delay, when InGame is still false.
    if (GameEnd || !InGame) return;
    InGame = false;
    engine::Time::SetTimeScale(0.f);
    if (GameUIManager::Get) GameUIManager::Get->ShowPauseView();
}

void GameController::ResumeGame() {
    if (GameEnd || InGame) return;
    InGame = true;
    engine::Time::SetTimeScale(1.f);
    if (GameUIManager::Get) {
        GameUIManager::Get->HidePauseView();
        GameUIManager::Get->ShowGameplayView(false);
    }
}

void GameController::SaveMe() {
    // The interface is switched back to gameplay before listeners run. GameEnd is not touched
    // here; the start routine clears it.
    if (GameUIManager::Get) GameUIManager::Get->ShowUI();
    OnSaveMe.Invoke();
}

void GameController::UseKey() { SaveMe(); }

void GameController::SetLiveCamera(const engine::Ref<engine::VirtualCamera>& live) {
    for (const auto* cam : {&VirtualCameraMenu, &VirtualCameraGameplay, &VirtualCameraGameplayTunnel,
                            &VirtualCameraShopCharacter}) {
        // The chosen camera gets 10 and the other assigned ones 0, so exactly one stands out.
        // Unassigned cameras are skipped.
        if (*cam) (*cam)->priority = (*cam == live) ? 10 : 0;
    }
}

void GameController::SetMenuCamera() { SetLiveCamera(VirtualCameraMenu); }
void GameController::SetGameplayCamera() { SetLiveCamera(VirtualCameraGameplay); }
void GameController::SetTunnelCamera() { SetLiveCamera(VirtualCameraGameplayTunnel); }
void GameController::SetShopCamera() { SetLiveCamera(VirtualCameraShopCharacter); }

}  // namespace Tarnwick
