#include "app/SceneBuilders.h"
#include "character/Character.h"
#include "input/GestureController.h"
#include "input/MoveInput.h"
#include "input/PointerInputComposite.h"
#include "input/PointerInputManager.h"
#include "input/SwipeController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "run/GameController.h"

namespace Tarnwick {

void BuildInput(ScenePieces& scene) {
    // Normally done at start-up; repeating it is harmless and keeps scenes
    // built by tests working.
    PointerInputComposite::Register();
    engine::World& world = scene.world;
    Character& runner = *scene.runner;
    auto& parent = world.CreateObject("Input");

    engine::SceneObject& gestures = world.CreateObject("GestureManager", &parent);
    gestures.SetActive(false);
    auto& pointers = gestures.AddComponent<PointerInputManager>();
    // Touch on the device, mouse and pen on a desktop: a mouse drag is a swipe.
    pointers.m_UseMouse = true;
    pointers.m_UsePen = true;
    pointers.m_UseTouch = true;
    pointers.SyncBindingMask();
    auto& recogniser = gestures.AddComponent<GestureController>();
    recogniser.inputManager = pointers;

    engine::SceneObject& swipes = world.CreateObject("SwipeController", &parent);
    swipes.SetActive(false);
    auto& commands = swipes.AddComponent<SwipeController>();
    commands.gestureController = recogniser;
    commands.character = runner;

    engine::SceneObject& keys = world.CreateObject("MoveInput", &parent);
    keys.AddComponent<MoveInput>().character = runner;

    // Switched on when the run starts.
    scene.game->SwipeController = swipes;
    scene.game->GestureManager = gestures;
}

}  // namespace Tarnwick
