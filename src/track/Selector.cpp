/*
 * Switches direct children on and off: the base hides them all at creation, while a randomizer
 * replaces that with a random pick it can repeat on request.
 */
#include "track/Selector.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace Tarnwick {

void Selector::OnCreate() {
    for (engine::SceneObject* child : Owner().Children()) child->SetActive(false);
}

void Randomizer::OnCreate() { PerformSelection(); }

void Randomizer::PerformSelection(std::vector<engine::SceneObject*>&) { PerformSelection(); }

void Randomizer::PerformSelection() {
    const int n = static_cast<int>(Owner().ChildCount());
    if (n == 0) return;
    // With three children and a = 1, child 1 is shown and 0 and 2 are hidden, whatever was picked
    // before.
    const int a = engine::Random::Range(0, n);
    for (int i = 0; i < n; ++i) Owner().Child(static_cast<std::size_t>(i))->SetActive(i == a);
}

void SpawnPoint::PerformSelection(std::vector<engine::SceneObject*>&) {}

}  // namespace Tarnwick
