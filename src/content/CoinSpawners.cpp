#include "content/CoinSpawners.h"

#include <algorithm>
#include <cmath>

#include "character/Character.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/pool/Pool.h"
#include "run/GameController.h"
#include "content/LevelSegmentBuilder.h"
#include "track/PickupRotate.h"

namespace Tarnwick {

engine::SceneObject* SpawnCoin(engine::SceneObject& parent, engine::Vec3 localPosition) {
    engine::Pool* pool = LevelSegmentBuilder::GlobalPool();
    if (!pool) return nullptr;
    engine::SceneObject* coin = pool->Spawn("Coin", &parent, localPosition);
    if (coin) {
        if (auto* spin = coin->GetComponent<PickupRotate>()) spin->OnActivate();
    }
    return coin;
}

// Spawners make room for the most coins they can hold once, at creation, so
// filling a segment later never grows its lists.
void CoinPlaceholder::OnCreate() { ReserveCoins(); }

void CoinPlaceholder::ReserveCoins() { Owner().ReserveChildren(Owner().ChildCount() + 1); }

void CoinLine::OnCreate() { ReserveCoins(); }

void CoinLine::ReserveCoins() {
    if (coinSpacing > 0.f && length > 0.f) {
        Owner().ReserveChildren(Owner().ChildCount() + static_cast<std::size_t>(std::ceil(length / coinSpacing)) + 1);
    }
}

void CoinPlaceholder::OnActivate() {
    if (!Owner().ActiveInHierarchy()) return;
    SpawnCoin(Owner(), engine::Vec3(0.f));
}

void CoinLine::OnActivate() {
    // A spacing of zero would keep the loop below from ever advancing.
    if (!Owner().ActiveInHierarchy() || length <= 0.f || !(coinSpacing > 0.f)) return;
    // Coins are the line's children, so the line's own position and turn
    // place them: local +Z is the line's forward.
    for (float d = 0.f; d < length; d += coinSpacing) SpawnCoin(Owner(), {0.f, 0.f, d});
}

void CoinJumpCurve::OnCreate() {
    game = GameController::Get;
    ReserveCoins();
}

void CoinJumpCurve::ReserveCoins() {
    // The longest arc is the one built at the top run speed.
    const GameController* run = game ? game.Get() : GameController::Get.Get();
    const float top = run ? run->speed.max : 220.f;
    if (coinSpacing > 0.f && endRatio > beginRatio) {
        const float coins = (endRatio - beginRatio) * JumpLength(top) / coinSpacing;
        Owner().ReserveChildren(Owner().ChildCount() + static_cast<std::size_t>(std::ceil(coins)) + 1);
    }
}

float CoinJumpCurve::JumpHeight() const {
    const Character* runner = Character::main.Get();
    if (!runner) {
        const Character defaults;
        return superSneakers ? defaults.JumpHeightSuperSneakers : defaults.JumpHeightNormal;
    }
    return superSneakers ? runner->JumpHeightSuperSneakers : runner->JumpHeightNormal;
}

float CoinJumpCurve::Gravity() const {
    Character* runner = Character::main.Get();
    return runner ? runner->gravity : 200.f;
}

// Speed times air time, where take-off speed is sqrt(2hg) and the flight lasts twice that over g.
// A height of 20 under gravity 200 at speed 200 gives about 179 units.
float CoinJumpCurve::JumpLength(float v) const {
    const float g = Gravity();
    return 2.f * v * std::sqrt(2.f * JumpHeight() * g) / g;
}

// The height term is a parabola: 0 at ratios 0 and 1, the full jump height at 0.5, three quarters
// of it at 0.25. `curveOffset` slides the whole arc back by that share of the jump length.
engine::Vec3 CoinJumpCurve::PointAt(float r, float v) const {
    const float h = JumpHeight();
    return Owner().Position() + Owner().Forward() * (JumpLength(v) * (r - curveOffset)) +
           Owner().Up() * (4.f * r * (1.f - r) * h);
}

engine::Vec3 CoinJumpCurve::PointAt(float r) const { return PointAt(r, GameController::GameSpeed); }

void CoinJumpCurve::PreviewPoints(float v, std::vector<engine::Vec3>& out) const {
    const int steps = previewSteps > 0 ? previewSteps : 1;
    // Both ends are included, so 10 steps append 11 points; `out` is not cleared first.
    for (int i = 0; i <= steps; ++i) out.push_back(PointAt(static_cast<float>(i) / static_cast<float>(steps), v));
}

void CoinJumpCurve::OnActivate() {
    if (!Owner().ActiveInHierarchy()) return;
    ++activation;
    // The arc is for the jump the runner will make when it gets here, not
    // at the pace of the moment it is built: segments built at the menu
    // would otherwise lay arcs for a walk, and fast runs would overshoot.
    float v = GameController::GameSpeed;
    if (const GameController* run = game.Get()) {
        const Character* runner = Character::main.Get();
        const float ahead = runner ? Owner().Position().z - runner->Owner().Position().z : 0.f;
        v = run->SpeedAhead(std::max(0.f, ahead));
    }
    const float L = JumpLength(v);
    if (!(coinSpacing > 0.f) || !(L > 0.f) || endRatio <= beginRatio) return;
    for (float d = beginRatio * L; d < endRatio * L; d += coinSpacing) {
        const engine::Vec3 world = PointAt(d / L, v);
        SpawnCoin(Owner(), Owner().InverseTransformPoint(world));
    }
}

}  // namespace Tarnwick
