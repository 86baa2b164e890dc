/*
 * Drives the runner frame by frame. Input events only raise command flags; OnUpdate then acts on
 * them in a fixed order of input, lane, gravity, movement and contacts, passes the resulting
 * movement to the animator as signals, and clears the flags. OnLateUpdate places the drop shadow
 * after that movement. Between frames, the track generator reports origin shifts and entered
 * segments, and the power-up carrier switches flight on and off through OpenJet and CloseJet.
 */
#include "character/Character.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputAction.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SignalAnimator.h"
#include "run/GameController.h"
#include "run/GameStats.h"
#include "track/CharacterPickupParticles.h"
#include "track/SegmentName.h"

namespace Tarnwick {

engine::Ref<Character> Character::main;
std::string Character::LastLevelName;

const char* SideName(SIDE side) {
    switch (side) {
        case SIDE::Left: return "Left";
        case SIDE::Mid: return "Mid";
        case SIDE::Right: return "Right";
    }
    // Reached only by a value outside the enum, which reads as the middle lane.
    return "Mid";
}

engine::CharacterController* Character::controller() const { return m_Controller; }

// Zero until OnStart has found the capsule mover, and also when the object has none.
float Character::height() const { return m_Controller ? m_Controller->height : 0.f; }

// --- Lifecycle -------------------------------------------------------------

void Character::OnCreate() {
    main = this;
    thisTr = &Owner();
    hitX = HitX::None;
    hitY = HitY::None;
    hitZ = HitZ::None;
    // The scales are noted at creation as the reference for later changes of size.
    StartScale = Owner().LocalScale();
    if (CapsuleGO) capsuleStartScale = CapsuleGO->LocalScale();
    // The stats are one shared instance, so creating a runner resets them for all their readers.
    stats = &GameStats::Instance();
    stats->Reset();
}

void Character::OnDestroy() {
    // A runner created later may have taken this place already, and it must not be cleared then.
    if (main.Get() == this) main.Reset();
}

// Finds the capsule mover and notes its original size. Without one the error is logged once, and
// OnUpdate returns at its first line from then on.
void Character::OnStart() {
    m_Controller = Owner().GetComponent<engine::CharacterController>();
    if (m_Controller) {
        m_OriginalHeight = m_Controller->height;
        ColHeight = m_Controller->height;
        ColCenterY = m_Controller->center.y;
    } else {
        engine::Log::Error("The runner has no capsule mover; it cannot move");
    }
    // Until a run sets its pace, the world moves at the runner's own.
    GameController::GameSpeed = ForwardSpeed;
    stumbleTime = 1.5f;
    CheckCollisions = true;
    if (StunnedParticle) StunnedParticle->SetActive(false);
}

// The handlers capture this object, so OnDisable has to drop each subscription made here. The run
// controller must exist by now for the revival to be heard; it is looked up again only at the next
// enable.
void Character::OnEnable() {
    m_ShiftSub = engine::SegmentGenerator::OnOriginShift.Subscribe([this](engine::Vec3 d) { OnOriginShift(d); });
    m_SegmentSub =
        engine::SegmentGenerator::OnSegmentEntered.Subscribe([this](engine::SceneObject& s) { OnSegmentEntered(s); });
    if (GameController::Get) m_SaveMeSub = GameController::Get->OnSaveMe.Subscribe([this] { SaveMe(); });
}

void Character::OnDisable() {
    m_ShiftSub.Reset();
    m_SegmentSub.Reset();
    m_SaveMeSub.Reset();
}

// --- The frame -------------------------------------------------------------

void Character::OnUpdate() {
    if (!m_Controller) return;
    // Built anew each frame: gravity and forward movement fill it in, and the animation signals
    // read it at the end.
    moveVector = engine::Vec3(0.f);
    const GameController* game = GameController::Get.Get();
    const bool inGame = game && game->InGame;

    // Outside a run, or once dead, the runner still gets gravity and the forward step, but no
    // input, jumps, rolls or contact handling.
    if (!inGame || isDead) {
        ResetStallWatch();
        ApplyGravity();
        MoveForward(moveVector);
    } else {
        HandleInput();
        // The lane's x position follows from the side: with XValue at 3 the lanes lie at -3, 0 and
        // 3. It is worked out after the input step, so a change of side made there counts in this
        // frame's move.
        NewXPos = m_Side == SIDE::Left ? -XValue : (m_Side == SIDE::Right ? XValue : 0.f);
        ApplyGravity();
        MoveForward(moveVector);
        HandleGround();
        Jump();
        Roll();
        HandleContacts();
        WatchStall();
        CleanupCoins();
        CheckStunned();
        if (GameController::Get) GameController::Get->UpdateMeters();
        if (isFalling) {
            // Adds up the time of one unbroken fall; the first frame without falling sets it back
            // to zero.
            fallTime += engine::Time::DeltaTime();
        } else {
            fallTime = 0.f;
        }
    }
    // Runs after both branches, so a dead or waiting runner is animated too.
    HandleAnimationSignals(moveVector);
    // Commands last for one update whether they were used or not, so a swipe made in the menu is
    // not carried over into the run.
    MoveLeft = MoveRight = MoveUp = MoveDown = false;
    UpdateCapsule();
}

// Turns this frame's movement and state into animator signals. The movement comes in by reference,
// and its vertical part is set to zero here on the ground or when negligible, so the caller's
// vector changes too.
void Character::HandleAnimationSignals(engine::Vec3& movement) {
    if (!SpriteEngine) return;
    engine::SignalAnimator& anim = *SpriteEngine;
    // The names are looked up once for each animator, and again only when another one takes its
    // place.
    if (m_SignalsDeclaredOn != &anim) {
        for (std::string_view name : {velX, velXZero, velXLeft, velXRight, velYZero})
            anim.Declare(name);
        // The order here must match the Sig constants, because each id is stored at its position
        // and read back through those names. A name added in only one of the two places would
        // raise the wrong signals.
        const std::array<std::string_view, SigCount> raised = {velZZero, velZForward, onGround, velY,  velYUp,
                                                               jumping,  velYDown,    crouch,   dead, stumble};
        for (std::size_t i = 0; i < raised.size(); ++i) m_SignalIds[i] = anim.SignalId(raised[i]);
        m_SignalsDeclaredOn = &anim;
    }
    if (movement.z == 0.f) {
        anim.SetSignal(m_SignalIds[SigVelZZero]);
    } else if (movement.z > 0.f) {
        anim.SetSignal(m_SignalIds[SigVelZForward]);
    }
    // Comes before the vertical test, so a grounded runner raises no rising or falling signal,
    // whatever small downward movement gravity left.
    if (IsGrounded) {
        anim.SetSignal(m_SignalIds[SigOnGround]);
        movement.y = 0.f;
    }
    // Tiny vertical steps count as level: 0.00005 becomes 0 and raises nothing.
    if (std::fabs(movement.y) < 0.0001f) {
        movement.y = 0.f;
    } else {
        anim.SetSignal(m_SignalIds[SigVelY]);
        if (movement.y > 0.f) {
            anim.SetSignal(m_SignalIds[SigVelYUp]);
            anim.SetSignal(m_SignalIds[SigJumping]);
        } else {
            anim.SetSignal(m_SignalIds[SigVelYDown]);
        }
    }
    if (IsRolling()) anim.SetSignal(m_SignalIds[SigCrouch]);
    if (isDead) anim.SetSignal(m_SignalIds[SigDead]);
    // The stagger counts down in game time, so a pause holds it where it was.
    m_StumblePoseLeft = std::max(0.f, m_StumblePoseLeft - engine::Time::DeltaTime());
    if (m_StumblePoseLeft > 0.f && !isDead) anim.SetSignal(m_SignalIds[SigStumble]);
}

// Drops a ray onto the ground and puts the shadow where it hits. The ray starts 1 unit up and is
// 101 long, so it reaches 100 units below the feet; when it hits nothing, the shadow stays where
// it last was.
void Character::OnLateUpdate() {
    if (m_Controller && DropShadow) {
        // Cast from a little above the feet so standing exactly on a surface still hits it.
        const engine::Vec3 from = Owner().Position() + engine::Vec3(0.f, 1.f, 0.f);
        engine::RaycastHit hit;
        if (engine::PhysicsWorld::Of(GetWorld())
                .Raycast(from, {0.f, -1.f, 0.f}, 101.f, dropShadowMask, hit, engine::QueryTriggers::Ignore)) {
            DropShadow->SetPosition(hit.point);
        }
    }
}

// --- Track events ----------------------------------------------------------

void Character::SyncPhysics() { engine::PhysicsWorld::Of(GetWorld()).SyncTransforms(); }

void Character::OnOriginShift(engine::Vec3 /*delta*/) {
    // Physics must take over the shifted transforms before the listeners below run, or a query
    // made by one of them would use the old positions.
    SyncPhysics();
    OnFloatOriginEvent.Invoke();
    GameController* game = GameController::Get.Get();
    // The run controller turns meters into score before the runner reports
    // them, so meters reported this frame may not be counted yet. Keep them
    // owed across the new baseline; otherwise every shift could drop a meter.
    GameStats& s = GameStats::Instance();
    // Read before UpdateMeters can change the count. With 105 meters run and 103 scored, 2 are
    // owed; if the update then leaves 6 meters, the baseline becomes 4 and the same 2 are still to
    // be scored.
    const float owed = std::max(0.f, s.meters - s.MetersLastUsedForScore());
    if (game) game->UpdateMeters();
    s.metersLastUsedForScore(s.meters - owed);
}

static bool ContainsIgnoreCase(std::string_view text, std::string_view word) {
    // The casts matter because tolower is undefined for negative values, which a plain char may
    // hold.
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

void Character::OnSegmentEntered(engine::SceneObject& segment) {
    // Both the noted level name and the tunnel camera exist only in development builds; elsewhere
    // LastLevelName is not set here.
    if (!engine::Application::IsDevelopmentBuild()) return;
    const std::string name = SegmentName(segment.Name());
    LastLevelName = name;
    if (ContainsIgnoreCase(name, "tunnel")) StartTask(TunnelCamera());
}

// Switches to the tunnel camera, waits two seconds and switches back. The controller is looked up
// again after the wait, since it may have gone in the meantime.
engine::Routine Character::TunnelCamera() {
    if (GameController::Get) GameController::Get->SetTunnelCamera();
    // Unscaled frame time, not the wall clock: the hold ignores pausing, and
    // a replay, which feeds the recorded frame times, ends it on the same frame.
    co_await engine::RealSeconds{2.f};
    if (GameController::Get) GameController::Get->SetGameplayCamera();
}

// --- Commands and power-up hooks -------------------------------------------

void Character::InputPerformed(const engine::InputActionContext& context) {
    // Other phases of the action are ignored, so a swipe raises its flags only when it is
    // performed.
    if (!context.Performed()) return;
    const engine::Vec2 v = context.ReadVec2();
    // The axes are read separately, so (0.7, 0.7) asks for both right and up, while a zero axis
    // asks for nothing. The flags stay up until the next full update clears them.
    if (v.x > 0.f) MoveRight = true;
    if (v.x < 0.f) MoveLeft = true;
    if (v.y > 0.f) MoveUp = true;
    if (v.y < 0.f) MoveDown = true;
}

void Character::OpenJet() {
    engine::Log::Info("Open Jetpack");
    verticalSpeed = Owner().Position().y;
    UseGravity = false;
    m_JetLogged = false;
    if (characterPickupParticles) characterPickupParticles->inFlight = true;
}

void Character::CloseJet() {
    engine::Log::Info("Close Jet");
    UseGravity = true;
    // OpenJet left a height in this field, so it is zeroed before gravity acts again; otherwise
    // the runner would leave the flight with that height as its speed.
    verticalSpeed = 0.f;
    if (characterPickupParticles) characterPickupParticles->inFlight = false;
}

void Character::PauseGame() {
    if (GameController::Get) GameController::Get->PauseGame();
}

}  // namespace Tarnwick
