#include "character/Character.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "character/CameraShake.h"
#include "character/CarryItems.h"
#include "character/CoinContact.h"
#include "character/StumbleFlash.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputAction.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/Pool.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SignalAnimator.h"
#include "platform/services/Analytics.h"
#include "run/Constants.h"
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
    return "Mid";
}

engine::CharacterController* Character::controller() const { return m_Controller; }

float Character::height() const { return m_Controller ? m_Controller->height : 0.f; }

// --- Lifecycle -------------------------------------------------------------

void Character::OnCreate() {
    main = this;
    thisTr = &Owner();
    hitX = HitX::None;
    hitY = HitY::None;
    hitZ = HitZ::None;
    StartScale = Owner().LocalScale();
    if (CapsuleGO) capsuleStartScale = CapsuleGO->LocalScale();
    stats = &GameStats::Instance();
    stats->Reset();
}

void Character::OnDestroy() {
    if (main.Get() == this) main.Reset();
}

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
    moveVector = engine::Vec3(0.f);
    const GameController* game = GameController::Get.Get();
    const bool inGame = game && game->InGame;

    if (!inGame || isDead) {
        ResetStallWatch();
        ApplyGravity();
        MoveForward(moveVector);
    } else {
        HandleInput();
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
            fallTime += engine::Time::DeltaTime();
        } else {
            fallTime = 0.f;
        }
    }
    HandleAnimationSignals(moveVector);
    MoveLeft = MoveRight = MoveUp = MoveDown = false;
    UpdateCapsule();
}

void Character::HandleInput() {
    const SIDE old = m_Side;
    SIDE next = old;
    if (MoveLeft) {
        if (old == SIDE::Right) next = SIDE::Mid;
        else if (old == SIDE::Mid) next = SIDE::Left;
    } else if (MoveRight) {
        if (old == SIDE::Left) next = SIDE::Mid;
        else if (old == SIDE::Mid) next = SIDE::Right;
    }
    if (next != old) {
        WoshSE.Play();
        LastSide = old;
        m_Side = next;
    }
}

void Character::ApplyGravity() {
    if (!UseGravity) return;
    const bool grounded = m_Controller->IsGrounded();
    if (verticalSpeed <= 0.f && grounded) {
        verticalSpeed = 0.f;
        if (isJumping || isFalling) {
            isJumping = false;
            isFalling = false;
        }
    }
    verticalSpeed -= gravity * engine::Time::DeltaTime();
    if (!grounded && !isFalling && verticalSpeed < verticalFallSpeedLimit && !IsRolling()) isFalling = true;
    const engine::Vec3 p = Owner().Position();
    if (p.y < 0.f) {
        m_Controller->SetEnabled(false);
        Owner().SetPosition({p.x, 0.f, p.z});
        m_Controller->SetEnabled(true);
        SyncPhysics();
    }
}

void Character::MoveForward(engine::Vec3& displacement) {
    const float dt = engine::Time::DeltaTime();
    const engine::Vec3 p = Owner().Position();
    displacement.x = engine::SmoothDamp(p.x, NewXPos, XVel, DodgeTime, dt) - p.x;
    displacement.y = verticalSpeed * dt;
    const GameController* game = GameController::Get.Get();
    displacement.z = (!isDead && game && game->InGame) ? GameController::GameSpeed * dt : 0.f;
    stumbleTime = engine::MoveTowards(stumbleTime, 50.f, dt * (stumbleTime < kStunnedBelow ? 0.1f : 0.2f));
    if (_haveJet) {
        // Once per flight: a line every frame would drown the log and
        // allocate in a frame that otherwise allocates nothing.
        if (!m_JetLogged) engine::Log::Info("Jetpack working");
        m_JetLogged = true;
        verticalSpeed = engine::SmoothDamp(verticalSpeed, JetY_value, refYSmoothDamp, 1.f, dt);
        displacement.y = verticalSpeed - p.y;
    }
    m_Controller->Move(displacement);
    SyncPhysics();
    IsGrounded = m_Controller->IsGrounded();
    engine::Vec3 after = Owner().Position();
    m_StallWanted += displacement.z;
    m_StallMade += after.z - p.z;
    m_StallClock += dt;
    if (isDead) {
        // A train driving by itself would otherwise shove the fallen runner
        // back along the track (the mover pushes the capsule out of whatever
        // runs into it), taking the distance and the revive spot with it.
        // The ground may stop a fall, and nothing may lift or shove it.
        const float wanted = p.y + displacement.y;
        after = {p.x + displacement.x, std::min(after.y, std::max(p.y, wanted)), p.z};
        Owner().SetPosition(after);
        SyncPhysics();
    }
    if (after.y < 0.f) Owner().SetPosition({after.x, 0.f, after.z});
}

void Character::HandleGround() {
    IsGrounded = m_Controller->IsGrounded();
    if (IsGrounded) verticalSpeed = 0.f;
}

float Character::CalculateJumpVerticalSpeed(float jumpHeightValue) const {
    return std::sqrt(2.f * jumpHeightValue * gravity);
}

void Character::Jump() {
    if (!UseGravity || _haveJet || !IsGrounded || !MoveUp) return;
    // Super sneakers jump to the height their coin arcs are laid out for.
    const float v = CalculateJumpVerticalSpeed(_haveSneaker ? JumpHeightSuperSneakers : JumpHeightNormal);
    jumpHeight = v;
    verticalSpeed = v;
    inJump = true;
    jumpSound.Play();
    jumpPosition = Owner().Position();
}

void Character::Roll() {
    if (_haveJet) return;
    RollCounter -= engine::Time::DeltaTime();
    if ((RollCounter <= 0.f && IsRolling()) || inJump) {
        InRoll = false;
        ResizeCollider(m_OriginalHeight);
        RollCounter = 0.f;
    }
    if (MoveDown) {
        WoshSE.PlayAt(Owner().Position());
        rollSound.Play();
        RollCounter = 1.5f;
        inJump = false;
        InRoll = true;
        // Rolling in the air drops the runner fast; before any jump the take-off speed is 0.
        verticalSpeed = -std::sqrt(2.f * jumpHeight * gravity);
        ResizeCollider(m_OriginalHeight * kRollHeightShare);
    }
}

// --- Contacts, stumbles and crashes ----------------------------------------

void Character::HandleContacts() {
    const engine::Bounds b = m_Controller->Bounds();
    const float skin = 2.f * m_Controller->skinWidth;
    const engine::Vec3 e = b.size * 0.5f + engine::Vec3(skin);
    // The classifiers measure against a box half the capsule's size, while
    // the query reaches the capsule's full size plus the skin: a contact is
    // found a little before the capsule touches, and classed by how it
    // meets the runner's core.
    RaycastBounds = engine::Bounds(b.center, e);
    if (!CheckCollisions) return;
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapBox(b.center, e, engine::Quat(1.f, 0.f, 0.f, 0.f), CollideMask, collidersHit,
                                      engine::QueryTriggers::Collide);
    bool onRamp = false;
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = collidersHit[static_cast<std::size_t>(i)];
        // Gone (collected, disabled or cleared earlier in this pass), or the
        // runner crashed on an earlier contact: a dead runner meets nothing more.
        if (!c || !c->IsActiveAndEnabled() || isDead) continue;
        engine::SceneObject& obj = c->Owner();
        if (CoinContact* coin = obj.GetComponent<CoinContact>()) {
            coin->ImEated();
            continue;
        }
        if (obj.CompareTag(engine::Tags::Bush)) {
            c->isTrigger = true;
            c->SetEnabled(false);
            Stumble();
            return;
        }
        hitX = GetHitX(*c);
        hitY = GetHitY(*c);
        hitZ = GetHitZ(*c);
        // Low ahead, or low and centred: the runner is stepping onto it or
        // standing on it. Only this contact is let go; what stands beyond it
        // (a wall right behind a low barrier) is still met, or a runner
        // perched on the barrier would stand against the wall for ever.
        if (hitY == HitY::Low && (hitZ == HitZ::Forward || (hitX == HitX::Mid && hitZ == HitZ::Mid))) continue;
        const bool edge = hitX == HitX::Left || hitX == HitX::Right;
        const bool ramp = obj.CompareTag(engine::Tags::Ramp);
        // One spring sound as the runner meets a ramp, not one a frame.
        if (ramp && !m_OnRamp) rampSound.PlayAt(Owner().Position());
        onRamp = onRamp || ramp;
        m_OnRamp = m_OnRamp || ramp;
        switch (hitZ) {
            case HitZ::Mid:
                if (hitY == HitY::Low && !IsRolling() && !ramp) break;
                if (edge) {
                    m_Side = LastSide;
                    Stumble();
                }
                break;
            case HitZ::Backward:
                if (edge) Stumble();
                break;
            case HitZ::Forward:
                if (edge) {
                    Stumble();
                } else if (hitY == HitY::UP || !ramp) {
                    m_CrashCollider = c;
                    DeathPlayer();
                    m_CrashCollider = nullptr;
                }
                break;
            case HitZ::None: break;
        }
    }
    m_OnRamp = onRamp;
}

namespace {
// Midpoint of the overlap of [aMin, aMax] and [bMin, bMax]. Touching boxes
// may not overlap on every axis; the midpoint of the crossed interval still
// says on which side the contact lies.
float OverlapMid(float aMin, float aMax, float bMin, float bMax) {
    return (std::max(aMin, bMin) + std::min(aMax, bMax)) * 0.5f;
}
}  // namespace

HitX Character::GetHitX(const engine::Collider& collider) const {
    const engine::Bounds c = collider.Bounds();
    const engine::Bounds& rb = RaycastBounds;
    const float m = OverlapMid(c.min().x, c.max().x, rb.min().x, rb.max().x) - c.min().x;
    if (m > c.size.x - 0.33f) return HitX::Right;
    if (m < 0.33f) return HitX::Left;
    return HitX::Mid;
}

HitY Character::GetHitY(const engine::Collider& collider) const {
    const engine::Bounds c = collider.Bounds();
    const engine::Bounds& rb = RaycastBounds;
    const float f = (OverlapMid(c.min().y, c.max().y, rb.min().y, rb.max().y) - rb.min().y) / rb.size.y;
    if (f < 0.2f) return HitY::Low;
    if (f < 0.33f) return HitY::Down;
    if (f < 0.66f) return HitY::Mid;
    return HitY::UP;
}

HitZ Character::GetHitZ(const engine::Collider& collider) const {
    const engine::Bounds c = collider.Bounds();
    const engine::Bounds& rb = RaycastBounds;
    const float f = (OverlapMid(c.min().z, c.max().z, rb.min().z, rb.max().z) - rb.min().z) / rb.size.z;
    if (f < 0.25f) return HitZ::Backward;
    if (f < 0.66f) return HitZ::Mid;
    return HitZ::Forward;
}

void Character::Stumble() {
    ++m_Stumbles;
    // Stunned already: this second stumble is fatal, and the stumble's own
    // reaction still plays out on the way.
    if (IsStunned()) DeathPlayer();
    if (haveGuard) stumbleTime = 0.5f;
    StopAllRoutines();
    StartRoutine(CollisionPause());
    hitX = HitX::None;
    hitY = HitY::None;
    hitZ = HitZ::None;
    StumbleHitSound.PlayAt(Owner().Position());
    if (stumbleFlash) stumbleFlash->Flash(kCollisionPause);
    ShakeCurrentCamera();
}

engine::Routine Character::CollisionPause() {
    CheckCollisions = false;
    co_await engine::Seconds{kCollisionPause};
    CheckCollisions = true;
}

void Character::DeathPlayer() {
    engine::Log::Info("Player Dies Here");
    if (_haveboard) {
        // The board takes the blow. Clear what was hit head-on, or the
        // runner would stand against it for the rest of the board's time.
        if (m_CrashCollider) {
            engine::SceneObject& obj = m_CrashCollider->Owner();
            if (!obj.CompareTag(engine::Tags::Ground) && !obj.CompareTag(engine::Tags::Player)) {
                m_CrashCollider->SetEnabled(false);
                Clear(obj);
            }
        }
        return;
    }
    if (isDead) return;  // two fatal contacts in one frame end the run once
    engine::Analytics::LogEvent(Constants::Analytics::EVENT_PLAYER_DEAD, Constants::GetAnalyticsReport());
    isDead = true;
    ++m_Crashes;
    // The dead pose lies flat; stars over the empty air would only confuse.
    if (StunnedParticle) StunnedParticle->SetActive(false);
    if (GameController::Get) GameController::Get->EndGame();
    if (CarryItems::Get) CarryItems::Get->DisableAllItems();
    hitSoundEvent.PlayAt(Owner().Position());
}

void Character::ResetStallWatch() {
    m_StallWanted = m_StallMade = m_StallClock = 0.f;
}

void Character::WatchStall() {
    if (m_StallClock < kStallWindow) return;
    // Measured inside each move, so an origin shift or a placed runner is no
    // progress lost; sliding along a wall or up a ramp keeps well above this.
    const bool stalled = m_StallWanted > 0.f && m_StallMade < m_StallWanted * kStallShare;
    ResetStallWatch();
    if (!stalled || isDead) return;
    // Held against something no contact rule crashes on: treat it as the
    // head-on crash it is. The blocker is what stands just ahead, so a
    // hoverboard can clear it and ride on.
    engine::Log::Info("The runner is held back; that is a crash");
    const engine::Bounds b = m_Controller->Bounds();
    const engine::Vec3 half = b.size * 0.5f;
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapBox(b.center + engine::Vec3(0.f, 0.f, half.z + 0.5f), {half.x, half.y, 1.f},
                                      engine::Quat(1.f, 0.f, 0.f, 0.f), CollideMask, collidersHit,
                                      engine::QueryTriggers::Ignore);
    m_CrashCollider = nullptr;
    for (int i = 0; i < found && !m_CrashCollider; ++i) {
        engine::Collider* c = collidersHit[static_cast<std::size_t>(i)];
        if (c && c->IsActiveAndEnabled() && !c->Owner().GetComponent<CoinContact>()) m_CrashCollider = c;
    }
    DeathPlayer();
    m_CrashCollider = nullptr;
}

void Character::ShakeCurrentCamera() {
    if (CameraShake::Get) CameraShake::Get->ShakeCamera(1.f);
}

void Character::CheckStunned() {
    if (StunnedParticle) {
        const bool stunned = IsStunned();
        if (StunnedParticle->ActiveSelf() != stunned) StunnedParticle->SetActive(stunned);
    }
}

void Character::CleanupCoins() {
    const engine::CameraSystem* cameras = engine::CameraSystem::Find(GetWorld());
    if (!cameras) return;
    const float cameraZ = cameras->Output().FinalPosition().z;
    // Up to well above the jetpack's height: its sky coins have no segment
    // to take them back, and a sweep that ended at their height left every
    // one not collected out of its pool for the rest of the run (hundreds an
    // hour, and the frames slowed with them).
    const float top = std::max(40.f, JetY_value + 20.f);
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .BoxCast({0.f, (top - 40.f) * 0.5f, cameraZ - 5.f}, {40.f, (top + 40.f) * 0.5f, 0.5f},
                                   {0.f, 0.f, -1.f}, 2.5f, CoinsMask, CoinsDespawn, engine::QueryTriggers::Collide);
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = CoinsDespawn[static_cast<std::size_t>(i)].collider;
        if (c && c->IsActiveAndEnabled()) DespawnCoin(*c);
    }
    CoinsDespawn.fill(engine::RaycastHit{});
}

void Character::DespawnCoin(engine::Collider& collider) {
    if (CoinContact* coin = collider.Owner().GetComponent<CoinContact>()) coin->DespawnGO();
}

void Character::SaveMe() {
    isDead = false;
    stumbleTime = 5.f;  // not stunned: the next stumble only stuns
    if (expol) expol->Play();
    reviveSound.Play();
    BlastNeighbourItems();
    // A task, not a routine: a stumble's StopAllRoutines must not cancel it.
    StartTask(Revive());
}

engine::Routine Character::Revive() {
    co_await engine::WallClock{1.f, LifetimeToken()};
    if (GameController::Get) GameController::Get->StartGame(false);
}

void Character::Clear(engine::SceneObject& obstacle) {
    // Pooled content (a recycled segment) is switched off, and comes back
    // whole when its segment is reused; anything else is destroyed.
    if (obstacle.GetComponentInParent<engine::PoolDespawner>()) {
        obstacle.SetActive(false);
    } else {
        GetWorld().Destroy(obstacle);
    }
}

void Character::BlastNeighbourItems() {
    // The blast has to see everything around the runner, not the fixed
    // contact buffer's 10: a revival beside a train yard finds dozens.
    // Revivals are rare, so this list may grow once.
    m_Blast.resize(256);
    const int found = engine::PhysicsWorld::Of(GetWorld())
                          .OverlapSphere(Owner().Position(), kBlastRadius, BlastMask, m_Blast,
                                         engine::QueryTriggers::Collide);
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = m_Blast[static_cast<std::size_t>(i)];
        if (!c) continue;
        engine::SceneObject& obj = c->Owner();
        if (obj.CompareTag(engine::Tags::Ground) || obj.CompareTag(engine::Tags::Player)) continue;
        Clear(obj);
    }
    m_Blast.assign(m_Blast.size(), nullptr);
}

void Character::HandleAnimationSignals(engine::Vec3& movement) {
    if (!SpriteEngine) return;
    engine::SignalAnimator& anim = *SpriteEngine;
    if (m_SignalsDeclaredOn != &anim) {
        for (std::string_view name : {velX, velXZero, velXLeft, velXRight, velYZero, velZZero, velZForward, velY,
                                      velYUp, velYDown, onGround, jumping, crouch, dead})
            anim.Declare(name);
        m_SignalsDeclaredOn = &anim;
    }
    if (movement.z == 0.f) {
        anim.SetSignal(velZZero);
    } else if (movement.z > 0.f) {
        anim.SetSignal(velZForward);
    }
    if (IsGrounded) {
        anim.SetSignal(onGround);
        movement.y = 0.f;
    }
    if (std::fabs(movement.y) < 0.0001f) {
        movement.y = 0.f;
    } else {
        anim.SetSignal(velY);
        if (movement.y > 0.f) {
            anim.SetSignal(velYUp);
            anim.SetSignal(jumping);
        } else {
            anim.SetSignal(velYDown);
        }
    }
    if (IsRolling()) anim.SetSignal(crouch);
    if (isDead) anim.SetSignal(dead);
}

void Character::UpdateCapsule() {
    if (!CapsuleGO || !m_Controller) return;
    CapsuleGO->SetLocalPosition(m_Controller->center);
    // The roll pose of the animation shows the roll; the visual keeps its
    // scale so the runner's model is never turned inside out.
    CapsuleGO->SetLocalScale(capsuleStartScale);
}

void Character::ResizeCollider(float newHeight) {
    if (!m_Controller) return;
    const float old = m_Controller->height;
    m_Controller->height = newHeight;
    m_Controller->center.y += (newHeight - old) / 2.f;
}

float Character::JumpLength(float speedValue, float jumpHeightValue) const {
    return 2.f * speedValue * std::sqrt(2.f * jumpHeightValue * gravity) / gravity;
}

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
    SyncPhysics();
    OnFloatOriginEvent.Invoke();
    GameController* game = GameController::Get.Get();
    // The run controller turns meters into score before the runner reports
    // them, so meters reported this frame may not be counted yet. Keep them
    // owed across the new baseline; otherwise every shift could drop a meter.
    GameStats& s = GameStats::Instance();
    const float owed = std::max(0.f, s.meters - s.MetersLastUsedForScore());
    if (game) game->UpdateMeters();
    s.metersLastUsedForScore(s.meters - owed);
}

static bool ContainsIgnoreCase(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

void Character::OnSegmentEntered(engine::SceneObject& segment) {
    if (!engine::Application::IsDevelopmentBuild()) return;
    const std::string name = SegmentName(segment.Name());
    LastLevelName = name;
    if (ContainsIgnoreCase(name, "tunnel")) StartTask(TunnelCamera());
}

engine::Routine Character::TunnelCamera() {
    if (GameController::Get) GameController::Get->SetTunnelCamera();
    // Unscaled frame time, not the wall clock: the hold ignores pausing, and
    // a replay, which feeds the recorded frame times, ends it on the same frame.
    co_await engine::RealSeconds{2.f};
    if (GameController::Get) GameController::Get->SetGameplayCamera();
}

// --- Commands and power-up hooks -------------------------------------------

void Character::InputPerformed(const engine::InputActionContext& context) {
    if (!context.Performed()) return;
    const engine::Vec2 v = context.ReadVec2();
    if (v.x > 0.f) MoveRight = true;
    if (v.x < 0.f) MoveLeft = true;
    if (v.y > 0.f) MoveUp = true;
    if (v.y < 0.f) MoveDown = true;
}

void Character::OpenJet() {
    engine::Log::Info("Open Jetpack");
    verticalSpeed = Owner().Position().y;
    _haveJet = true;
    UseGravity = false;
    m_JetLogged = false;
    if (characterPickupParticles) characterPickupParticles->inFlight = true;
}

void Character::CloseJet() {
    engine::Log::Info("Close Jet");
    _haveJet = false;
    UseGravity = true;
    verticalSpeed = 0.f;
    if (characterPickupParticles) characterPickupParticles->inFlight = false;
}

void Character::GetActiveItems(bool haveHoverboard, bool haveSneaker, bool haveJet, bool haveMagnet) {
    _haveboard = haveHoverboard;
    _haveSneaker = haveSneaker;
    _haveJet = haveJet;
    _haveMagnet = haveMagnet;
}

void Character::PauseGame() {
    if (GameController::Get) GameController::Get->PauseGame();
}

}  // namespace Tarnwick
