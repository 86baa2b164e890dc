#pragma once
// The game scene "Game", assembled from the builders in SceneBuilders.h.

namespace engine {
class World;
}

namespace Tarnwick {

struct GameSceneOptions {
    // Runs start in the first frame, the way the menu's start button does
    // (benchmarks, bots, tests of the run); off, the game opens at the menu.
    bool startRunAtOnce = true;
    // What the advertising stand-in serves: 0 fill, 1 no fill, 2 fail
    // (engine::Advertising::Mode).
    int ads = 0;
};

void BuildGameScene(engine::World& world, const GameSceneOptions& options);
void RegisterScenes(engine::World& world, const GameSceneOptions& options);
// Registers the scenes and builds "Game" at once.
void LoadGameScene(engine::World& world, const GameSceneOptions& options);

}  // namespace Tarnwick
