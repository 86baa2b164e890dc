/*
 * Creates the game controller object with its settings and world bending, hangs the saved counters
 * beneath it, and publishes the results through ScenePieces. The runner and reward builders
 * dereference those pointers, so this step has to come before both.
 */
#include "app/SceneBuilders.h"
#include "persistence/WorldFloat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/render/CurvedWorld.h"
#include "run/GameController.h"
#include "run/GameSettings.h"

namespace Tarnwick {

namespace {
// The name serves as both object name and variableName. Values start at 0, which is also the
// floor; only the ceiling differs between counters.
WorldFloat& MakeVariable(engine::World& world, engine::SceneObject& parent, const char* name, float maxValue) {
    auto& v = world.CreateObject(name, &parent).AddComponent<WorldFloat>();
    v.variableName = name;
    v.currentValue = 0.f;
    v.minValue = 0.f;
    v.maxValue = maxValue;
    v.save = true;
    return v;
}
}  // namespace

void BuildRunController(ScenePieces& scene) {
    engine::World& world = scene.world;
    auto& controllerObj = world.CreateObject("GameController");
    controllerObj.SetTag(engine::Tags::GameController);
    auto& game = controllerObj.AddComponent<GameController>();
    controllerObj.AddComponent<GameSettings>();
    auto& bend = controllerObj.AddComponent<engine::CurvedWorldController>();
    game.bendController = bend;

    // The persistent numbers of the game.
    auto& variables = world.CreateObject("WorldVariables", &controllerObj);
    // Coins is passed on through the scene, while Keys and BestScore are held by the controller.
    scene.coins = &MakeVariable(world, variables, "Coins", 1e9f);
    game.Keys = MakeVariable(world, variables, "Keys", 1e6f);
    game.BestScore = MakeVariable(world, variables, "BestScore", 1e9f);

    scene.game = &game;
    scene.controller = &controllerObj;
}

}  // namespace Tarnwick
