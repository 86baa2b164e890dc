#include "app/SceneBuilders.h"
#include "art/Art.h"
#include "character/Character.h"
#include "persistence/WorldFloat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/SignalAnimator.h"
#include "run/Constants.h"
#include "run/GameController.h"
#include "track/TrackSegments.h"

namespace Tarnwick {

void BuildRunner(ScenePieces& scene) {
    namespace Layers = engine::Layers;
    engine::World& world = scene.world;
    auto& runnerObj = world.CreateObject("Runner");
    runnerObj.SetTag(engine::Tags::Player);
    runnerObj.SetLayer(Layers::Player);
    auto& mover = runnerObj.AddComponent<engine::CharacterController>();
    // Rolled, the capsule is 4/9 of its height: no shorter than its own
    // diameter, or the rolled runner would hover above the floor (and jump
    // higher from a roll than from a run).
    mover.height = 9.f;
    mover.radius = 2.f;
    mover.center = {0.f, 4.5f, 0.f};
    mover.skinWidth = 0.08f;
    auto& runner = runnerObj.AddComponent<Character>();
    runner.WorldFloatCoins = *scene.coins;
    runner.XValue = kLaneX;
    runner.dropShadowMask = Layers::Bit(Layers::Ground);
    runner.GroundMask = Layers::Bit(Layers::Ground);
    runner.CollideMask = Layers::Bit(Layers::Obstacle) | Layers::Bit(Layers::Coin) | Layers::Bit(Layers::Train);
    runner.CoinsMask = Layers::Bit(Layers::Coin);
    runner.BlastMask = Layers::Bit(Layers::Obstacle) | Layers::Bit(Layers::Train);

    auto& capsule = world.CreateObject("Capsule", &runnerObj);
    capsule.SetLocalPosition(mover.center);
    runner.CapsuleGO = capsule;
    runner.SpriteEngine = BuildRunnerSkins(scene, capsule);
    auto& stunned = world.CreateObject("Stunned", &runnerObj);
    stunned.SetLocalPosition({0.f, 11.f, 0.f});
    runner.StunnedParticle = stunned;
    auto& shadow = world.CreateObject("DropShadow");
    Art::BuildDropShadow(shadow);
    runner.DropShadow = shadow;

    // The crash report names the last segment and the coin total.
    Constants::lastSegment = &Character::LastLevelName;
    Constants::totalCoins = [coins = engine::Ref<WorldFloat>(scene.coins)] { return coins ? coins->GetValue() : 0.f; };

    scene.game->runner = runnerObj;
    scene.runner = &runner;
}

}  // namespace Tarnwick
