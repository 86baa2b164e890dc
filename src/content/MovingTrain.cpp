#include "content/MovingTrain.h"

#include <algorithm>

#include "character/Character.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "run/GameController.h"

namespace Tarnwick {

engine::Ref<engine::CharacterController> MovingTrain::characterController;
std::vector<engine::Ref<MovingTrain>> MovingTrain::activeTrains;
float MovingTrain::autoPilotActivationDistance = 200.f;

void MovingTrain::OnCreate() {
    game = GameController::Get;
    if (!game) return;
    if (game->awakeDone) Initialise();
    if (Owner().ChildCount() == 0) engine::Log::Warning("No train child");
    else train = Owner().Child(0);
    // Kept off until OnActivate, so no update moves the train before its segment is filled.
    SetEnabled(false);
}

void MovingTrain::Initialise() {
    if (Character* runner = Character::main.Get()) characterController = runner->controller();
    isInitialized = true;
}

void MovingTrain::OnDisable() {
    // Parked with its segment (or never activated): no longer on the track.
    auto self = std::find(activeTrains.begin(), activeTrains.end(), this);
    if (self != activeTrains.end()) activeTrains.erase(self);
}

const engine::Collider* MovingTrain::TrainBody() const {
    engine::SceneObject* body = train.Get();
    if (!body) return nullptr;
    if (m_BodyOf.Get() != body) {
        m_BodyOf = body;
        m_Body = body->GetComponent<engine::Collider>();
    }
    return m_Body.Get();
}

void MovingTrain::ReserveActiveTrains() {
    if (activeTrains.capacity() < 64) activeTrains.reserve(64);
}

void MovingTrain::OnActivate() {
    ReserveActiveTrains();
    if (std::find(activeTrains.begin(), activeTrains.end(), this) == activeTrains.end()) activeTrains.emplace_back(this);
    SetEnabled(true);
    autoPilot = false;
    m_Followed = false;
    if (!train && Owner().ChildCount() > 0) train = Owner().Child(0);
    if (!characterController && Character::main) characterController = Character::main->controller();
    if (train) {
        Follow();
    } else {
        engine::Log::Warning("Cannot Activate");
    }
    startSound = true;
}

void MovingTrain::Follow() {
    const float runnerZ = characterController ? characterController->Owner().Position().z
                          : Character::main         ? Character::main->Owner().Position().z
                                                    : 0.f;
    // Far ahead, beyond the view, the train waits where it will start its
    // approach rather than standing twice as far out as its anchor; runner
    // and train still meet exactly at the anchor.
    const float ahead = std::min(Owner().Position().z - runnerZ, kFollowReach);
    const engine::Vec3 target = Owner().TransformPoint({0.f, 0.f, speed * ahead});
    // A train waiting out of reach stands at the same place frame after
    // frame: while nothing above it moved either, placing it again would give
    // the same position, and only make physics read its collider again.
    if (m_Followed && target == m_FollowedTo && train->TransformVersion() == m_FollowedVersion) return;
    train->SetPosition(target);
    m_Followed = true;
    m_FollowedTo = target;
    m_FollowedVersion = train->TransformVersion();
}

void MovingTrain::OnUpdate() {
    if (!isInitialized) Initialise();
    startSound = false;
    if (!train) return;
    if (autoPilot) {
        // Continues from the last followed place, so the switch causes no jump. At run speed 100
        // and speed 1, a frame of 0.02 s moves it 2 units.
        train->Translate({0.f, 0.f, -engine::Time::DeltaTime() * GameController::GameSpeed * speed});
    } else {
        Follow();
    }
}

void MovingTrain::ActivateAutoPilot() {
    const Character* runner = Character::main.Get();
    if (!runner) return;
    const float runnerZ = runner->Owner().Position().z;
    for (std::size_t i = 0; i < activeTrains.size(); ++i) {
        MovingTrain* t = activeTrains[i].Get();
        if (!t || !t->IsActiveAndEnabled()) continue;
        // The near end of the anchor's own collider; an anchor without one
        // (ours: the collider is the train's) counts from where it stands.
        const engine::Collider* c = t->Owner().GetComponent<engine::Collider>();
        const float nearZ = c ? c->Bounds().min().z : t->Owner().Position().z;
        // With the limit at 200 and the runner at 100, a near end at 290 switches over and one at
        // 310 does not. Nothing here turns auto-pilot off again; OnActivate does that.
        if (nearZ - runnerZ < autoPilotActivationDistance) t->autoPilot = true;
    }
}

}  // namespace Tarnwick
