#pragma once
// Builds the second settings page ("AccessView") under the interface root,
// and the component that applies what the page stores to the mixer, the
// interface scale and the pause keys.

#include <functional>

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace Tarnwick {

class AccessPage;

AccessPage& BuildAccessPage(engine::World& world, engine::SceneObject& ui, int sortOrder, std::function<void()> onBack);
// The sound captions ("CaptionView"), low in the screen above the toasts' place.
void BuildCaptions(engine::World& world, engine::SceneObject& ui);

}  // namespace Tarnwick
