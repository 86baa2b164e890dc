#pragma once
// The run controller: owns the state of one run (menu, starting, running,
// paused, ended), the forward speed and its ramp, meters and the distance
// score, the live virtual camera, the world bend, pause, resume and revive.
// The game scene is loaded afresh for every run, so one instance serves one
// run plus its revives.

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
class VirtualCamera;
class CurvedWorldController;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class GameStats;
class WorldFloat;

class GameController : public engine::Component {
public:
    struct SpeedInfo {
        float min = 110.f;             // world units per second at the start of a run
        float max = 220.f;             // reached at the end of the ramp, kept afterwards
        float rampUpDuration = 200.f;  // seconds of game time from min to max
    };

    static engine::Ref<GameController> Get;
    static constexpr std::string_view saveFolder = "Pibbet";
    static float GameSpeed;  // world units per second
    static int multiple;
    // The statics as a fresh process has them; for a new program session.
    static void ResetStatics();
    static int PlayTimes();
    static void SetPlayTimes(int value);

    // Scene configuration, in declaration order.
    engine::Ref<engine::SceneObject> PauseButton;
    bool InGame = false;
    bool GameEnd = false;
    int CoinGameplay = 0;
    int PickupsGameplay = 0;  // power-up pickups taken this run
    SpeedInfo speed;
    // Switched on when the run starts: the swipe commands and the gesture
    // recogniser (the input folder's objects; the run knows them as objects).
    engine::Ref<engine::SceneObject> SwipeController;
    engine::Ref<engine::SceneObject> GestureManager;
    engine::Ref<engine::CurvedWorldController> bendController;
    float horizontalBendSize = 0.1f;
    float verticalBendSize = 0.1f;
    float bendVerticalOffset = 0.f;
    float bendHorizontalOffset = 0.f;
    bool CurveWorldEditor = true;
    engine::Ref<WorldFloat> BestScore;
    engine::Ref<WorldFloat> Keys;
    engine::Ref<engine::VirtualCamera> VirtualCameraMenu;
    engine::Ref<engine::VirtualCamera> VirtualCameraGameplay;
    engine::Ref<engine::VirtualCamera> VirtualCameraGameplayTunnel;
    engine::Ref<engine::VirtualCamera> VirtualCameraShopCharacter;
    engine::Ref<engine::UITextLabel> LabelHighScoreValue;
    GameStats* stats = nullptr;  // the shared record; lives for the whole application
    float startTime = 0.f;       // game time at which the run started
    bool assistRun = false;      // assist was on during this run: marked, and it sets no best score
    engine::Ref<engine::SceneObject> runner;  // its Z, in world units, makes the meters
    float distancePerMeter = 8.f;  // world units per meter
    int lastScore = 0;
    bool awakeDone = false;

    // Raised while a run is on whenever the distance score changes.
    engine::Event<int> OnScoreChanged;
    engine::Event<int> OnCoinsChanged;  // CoinGameplay after each collected coin
    // Raised when the run ends, before the save-me view is due.
    engine::Event<> OnRunEnded;
    // Raised when the player is saved; the runner gets up and the run goes on.
    engine::Event<> OnSaveMe;

    void StartGame(bool isFirstTime);
    void EndGame();
    void PauseGame();
    void ResumeGame();
    void SaveMe();
    void UseKey();
    void UpdateMeters();
    void UpdateCurveWorld();
    void SetMenuCamera();
    void SetGameplayCamera();
    void SetTunnelCamera();
    void SetShopCamera();

    float Speed(float t) const;
    // The run speed once the runner has covered `ahead` more world units:
    // the current run's, or a run about to start from its first step. Never
    // below the start speed, so content laid out at the menu fits the run.
    float SpeedAhead(float ahead) const;
    float StartTime() const { return startTime; }
    float currentSpeed() const { return GameSpeed; }
    float NormalizedGameSpeed() const { return GameSpeed / speed.min; }

    // True between StartGame and the moment the run becomes active.
    bool IsStarting() const { return m_Starting; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine StartGameRoutine(bool isFirstTime);
    engine::Routine EndGameRoutine();
    void SetLiveCamera(const engine::Ref<engine::VirtualCamera>& live);
    bool m_Starting = false;
    bool m_RunStarted = false;  // the run's start time is set
};

}  // namespace Tarnwick
