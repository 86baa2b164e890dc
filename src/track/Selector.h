#pragma once
// Variant groups and their kin. A Selector hides all its direct children at
// creation; a Randomizer instead keeps exactly one of them, chosen at random,
// at creation and whenever the segment builder asks.

#include <vector>

#include "platform/core/Component.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class Selector : public engine::Component {
public:
    virtual void PerformSelection(std::vector<engine::SceneObject*>& objectsToVisit) = 0;

protected:
    void OnCreate() override;
};

class Randomizer : public Selector {
public:
    void PerformSelection(std::vector<engine::SceneObject*>& objectsToVisit) override;
    // Keeps one direct child, uniformly at random; with no children nothing changes.
    void PerformSelection();

protected:
    void OnCreate() override;
};

// A power-up spot: its children (the pickups) stay hidden; pickups reach the
// track through variant groups instead, so a spawn point marks where one may go.
class SpawnPoint : public Selector {
public:
    engine::Ref<engine::SceneObject> dailyLetter, doubleScoreMultiplier, jetpackPickup, jumpBooster, magnetBooster,
        mysteryBox;
    void PerformSelection(std::vector<engine::SceneObject*>& objectsToVisit) override;
};

}  // namespace Tarnwick
