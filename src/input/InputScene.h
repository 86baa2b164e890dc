#pragma once
// Builds the game scene's input objects under `parent`:
//   "GestureManager"  (switched off) pointer actions and the gesture recogniser
//   "SwipeController" (switched off) swipe commands for `runner`
//   "MoveInput"       (on) keys, D-pad and stick for `runner`
// and publishes the first two in `game`. The run start switches them on.

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class Character;
class GameController;

void BuildInputObjects(engine::SceneObject& parent, GameController& game, Character& runner);

}  // namespace Tarnwick
