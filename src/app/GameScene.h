#pragma once
// The game scene "Game", assembled from the builders in SceneBuilders.h.

namespace engine {
class World;
}

namespace Tarnwick {

struct GameSceneOptions {
    // With no menus yet, runs start in the first frame.
    bool startRunAtOnce = true;
};

void BuildGameScene(engine::World& world, const GameSceneOptions& options);
void RegisterScenes(engine::World& world, const GameSceneOptions& options);
// Registers the scenes and builds "Game" at once.
void LoadGameScene(engine::World& world, const GameSceneOptions& options);

}  // namespace Tarnwick
