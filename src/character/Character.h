#pragma once
// The player's runner. Every frame it turns the four pending command flags
// into a lane change, a jump or a roll, applies its own gravity, advances
// along +Z at the run speed, drives the animation signals, and follows the
// track generator's floating-origin shifts and segment entries.
//
// Lanes are at X = -XValue, 0, +XValue; forward is +Z, up is +Y; the runner
// never goes below Y = 0.
//
// One component, its work split by concern: the motor (lanes, gravity,
// jumps, rolls, the capsule) in RunnerMotor.cpp; what it meets (the contact
// pass, the stall watch, coins left behind) in RunnerContacts.cpp, with the
// contact rules themselves in ContactClassifier; stumbles, crashes and the
// revive in RunnerCrash.cpp; the frame, the animation signals and the track's
// events here. The state stays on the runner, where the rest of the game
// reads it, grouped below by the part that writes it. The power-up flags
// have one owner, CarryItems (PowerUpFlags).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "character/ContactClassifier.h"
#include "character/PowerUpFlags.h"
#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Tags.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
class CharacterController;
class Collider;
class ParticleBurst;
class SceneObject;
class SignalAnimator;
struct InputActionContext;
}  // namespace engine

namespace Tarnwick {

class CharacterPickupParticles;
class GameStats;
class StumbleFlash;
class WorldFloat;

enum class SIDE { Left = 0, Mid = 1, Right = 2 };

const char* SideName(SIDE side);

class Character : public engine::Component {
public:
    static engine::Ref<Character> main;
    static constexpr std::string_view SOUND_EVENTS = "Sound Events";
    static constexpr std::string_view DEBUG_DRAW = "Debug Draw";
    static constexpr int kContactBuffer = 10;  // entries of the contact and coin result buffers
    static std::string LastLevelName;          // the segment entered last, for crash reports

    // --- Set in the scene ------------------------------------------------------
    engine::Ref<engine::SceneObject> CapsuleGO;  // visual that follows the capsule
    engine::Ref<engine::SceneObject> StunnedParticle;
    engine::Ref<CharacterPickupParticles> characterPickupParticles;  // the coin sound, told by coins
    engine::Ref<engine::ParticleBurst> expol;            // played on revival
    engine::Ref<engine::ParticleBurst> CollectParticle;  // played by coins on pickup
    engine::Ref<StumbleFlash> stumbleFlash;              // blinks the runner through a stumble
    engine::Ref<engine::SignalAnimator> SpriteEngine;
    engine::Ref<WorldFloat> WorldFloatCoins;
    engine::Ref<engine::SceneObject> DropShadow;
    engine::LayerMask GroundMask = 0;
    engine::LayerMask BlastMask = 0;
    engine::LayerMask dropShadowMask = 0;
    engine::LayerMask CollideMask = 0;
    engine::LayerMask CoinsMask = 0;

    // --- The motor (RunnerMotor.cpp) -------------------------------------------
    // Commands of this frame, set by the input side and cleared after the update.
    bool MoveLeft = false, MoveRight = false, MoveUp = false, MoveDown = false;
    SIDE m_Side = SIDE::Mid;
    SIDE LastSide = SIDE::Mid;
    float XValue = 20.f;  // lateral distance of the side lanes from the centre lane, world units
    float NewXPos = 0.f;  // X of the lane the runner is heading for, world units
    float XVel = 0.f;     // lateral speed of the lane change, world units per second
    float DodgeTime = 0.08f;  // smoothing time of the lane movement, seconds: a lane change takes about a quarter second
    float ForwardSpeed = 7.f;   // world units per second: the pace before a run sets its own
    float verticalSpeed = 0.f;  // units per second; the steered altitude while the jetpack is on
    float gravity = 200.f;                // units per second squared
    float verticalFallSpeedLimit = -1.f;  // below this an airborne runner counts as falling
    bool UseGravity = true;
    bool IsGrounded = false;
    bool isJumping = false;
    bool isFalling = false;
    float fallTime = 0.f;                  // seconds spent falling in the current fall
    float jumpHeight = 0.f;                // take-off speed of the latest jump, world units per second
    float JumpHeightNormal = 20.f;         // apex of a jump, world units
    float JumpHeightSuperSneakers = 40.f;  // apex of a jump with super sneakers, world units
    engine::Vec3 jumpPosition{0.f};        // where the latest jump took off, world units
    bool inJump = false;
    bool InRoll = false;
    float RollCounter = 0.f;                  // seconds of roll left
    float ColHeight = 0.f, ColCenterY = 0.f;  // the standing capsule's height and centre, world units
    // A rolling runner's capsule is this share of the standing one: 4 of 9 units.
    static constexpr float kRollHeightShare = 4.f / 9.f;
    static constexpr float m_groundOffset = 0.1f;  // world units
    float JetY_value = 40.f;  // jetpack cruising height, world units above the ground: feet well above the 20-unit train roofs
    float refYSmoothDamp = 0.f;  // vertical speed of the jetpack's height smoothing, world units per second
    engine::Vec3 moveVector{0.f};  // this frame's displacement, world units
    engine::Vec3 StartScale{1.f};  // the runner object's scale at creation
    engine::Vec3 capsuleStartScale{0.f};
    engine::SceneObject* thisTr = nullptr;  // the runner's own object, cached at creation

    // --- Contacts (RunnerContacts.cpp, ContactClassifier) ----------------------
    engine::Bounds RaycastBounds;  // the contact box, rebuilt every contact pass
    bool CheckCollisions = false;  // off for a moment after a stumble
    HitX hitX = HitX::None;
    HitY hitY = HitY::None;
    HitZ hitZ = HitZ::None;
    std::array<engine::RaycastHit, kContactBuffer> CoinsDespawn{};
    std::array<engine::Collider*, kContactBuffer> collidersHit{};

    // --- Stumbles, crashes and the revive (RunnerCrash.cpp) -------------------
    bool isDead = false;
    // Stun clock, not seconds: stunned below kStunnedBelow; it rises towards 50
    // at 0.1 per second while stunned and 0.2 per second otherwise.
    float stumbleTime = 0.f;
    bool haveGuard = true;
    GameStats* stats = nullptr;

    // --- Power-ups on now: read here, switched by CarryItems (one copy) --------
    static inline bool& _haveMagnet = PowerUpFlags::magnet;
    static inline bool& _haveJet = PowerUpFlags::jet;
    static inline bool& _haveboard = PowerUpFlags::hoverboard;
    static inline bool& _haveSneaker = PowerUpFlags::sneaker;

    // --- Sounds, animation signals, track events --------------------------------
    engine::SoundEvent StumbleHitSound{"Stumble", 0.9f};
    engine::SoundEvent WoshSE{"Whoosh", 0.7f};
    // Every move is heard: a jump and a roll each have a sound of their own.
    engine::SoundEvent jumpSound{"Jump", 0.7f};
    engine::SoundEvent rollSound{"Roll", 0.7f};
    // The crash ducks the music for a moment, so it lands.
    engine::SoundEvent hitSoundEvent{"Crash", 0.8f, 1.f, engine::AudioGroup::Sounds, -10.f};
    engine::SoundEvent reviveSound{"Revive", 0.8f};
    engine::SoundEvent rampSound{"Ramp", 0.6f};
    static constexpr std::string_view velX = "velX", velXZero = "velXZero", velXLeft = "velXLeft",
                                      velXRight = "velXRight", velYZero = "velYZero", velZZero = "velZZero",
                                      velZForward = "velZForward", velY = "velY", velYUp = "velYUp",
                                      velYDown = "velYDown", onGround = "onGround", jumping = "jumping",
                                      crouch = "crouch", dead = "dead", stumble = "stumble";
    const engine::SignalAnimator* m_SignalsDeclaredOn = nullptr;  // the animator its signals are known to
    // Their numbers on that animator, so raising them each frame looks nothing up by name.
    enum RaisedSignal { SigVelZZero, SigVelZForward, SigOnGround, SigVelY, SigVelYUp, SigJumping, SigVelYDown,
                        SigCrouch, SigDead, SigStumble, SigCount };
    std::array<int, SigCount> m_SignalIds{};
    engine::Event<> OnFloatOriginEvent;

    engine::CharacterController* controller() const;
    bool IsRolling() const { return InRoll; }
    float originalHeight() const { return m_OriginalHeight; }
    float height() const;

    void InputPerformed(const engine::InputActionContext& context);
    void MoveForward(engine::Vec3& displacement);
    void Jump();
    void Roll();
    void HandleContacts();
    HitX GetHitX(const engine::Collider& collider) const;
    HitY GetHitY(const engine::Collider& collider) const;
    HitZ GetHitZ(const engine::Collider& collider) const;
    void Stumble();
    void DeathPlayer();
    void ShakeCurrentCamera();
    void BlastNeighbourItems();
    // Shows the stun marker exactly while stunned.
    void CheckStunned();
    // Returns the coins behind the camera to their pool.
    void CleanupCoins();
    bool IsStunned() const { return stumbleTime < kStunnedBelow; }
    static constexpr float kStunnedBelow = 1.25f;  // seconds since the last stumble: below, the runner is stunned and recovers at half rate
    static constexpr float kCollisionPause = 0.4f;  // seconds of game time without contacts after a stumble
    // Seconds of game time the stagger shows after a stumble: long enough to
    // read as a hit, short enough to be over before the next lane change.
    static constexpr float kStumblePose = 0.45f;
    static constexpr float kBlastRadius = 480.f;    // world units cleared around a revived runner
    // A running runner that makes less than this share of its forward move
    // over a window of this many seconds is held fast: a crash.
    static constexpr float kStallWindow = 0.5f;
    static constexpr float kStallShare = 0.25f;
    // Forgets the forward progress measured so far (a run resumed, a runner placed).
    void ResetStallWatch();
    // Counted for the run summary: stumbles, and crashes that ended the run.
    int StumbleCount() const { return m_Stumbles; }
    int CrashCount() const { return m_Crashes; }
    virtual void ResizeCollider(float newHeight);
    float JumpLength(float speed, float jumpHeightValue) const;
    void OpenJet();
    void CloseJet();
    void PauseGame();
    void SaveMe();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    void setOriginalHeight(float h) { m_OriginalHeight = h; }

private:
    bool m_OnRamp = false;  // touched a ramp in the last contact pass
    void HandleInput();
    void ApplyGravity();
    void HandleGround();
    float CalculateJumpVerticalSpeed(float jumpHeightValue) const;
    engine::Routine CollisionPause();
    engine::Routine Revive();
    static void DespawnCoin(engine::Collider& coin);
    // Takes a blasted or board-cleared obstacle off the track.
    void Clear(engine::SceneObject& obstacle);
    void WatchStall();
    void HandleAnimationSignals(engine::Vec3& movement);
    void UpdateCapsule();
    void OnOriginShift(engine::Vec3 delta);
    void OnSegmentEntered(engine::SceneObject& segment);
    engine::Routine TunnelCamera();
    void SyncPhysics();

    engine::CharacterController* m_Controller = nullptr;
    float m_OriginalHeight = 0.f;
    engine::Subscription m_ShiftSub;
    engine::Subscription m_SegmentSub;
    engine::Subscription m_SaveMeSub;
    // The obstacle of the head-on contact being handled, for a crash the
    // hoverboard absorbs; null outside the contact pass.
    engine::Collider* m_CrashCollider = nullptr;
    std::vector<engine::Collider*> m_Blast;
    // Forward move asked for and made, world units, and seconds, in the current stall window.
    float m_StallWanted = 0.f, m_StallMade = 0.f, m_StallClock = 0.f;
    int m_Stumbles = 0;
    float m_StumblePoseLeft = 0.f;  // game seconds the stagger still shows
    int m_Crashes = 0;
    bool m_JetLogged = false;
};

}  // namespace Tarnwick
