#pragma once
// The base of the game's persistent named numbers, and the registry of every
// variable that has been enabled. The registry holds Refs: a variable that
// has been destroyed reads as empty and is skipped by the broadcasts and the
// bulk operations, so nothing ever reaches a freed variable.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

// One record shared by all variables, overwritten by every increment and
// handed to the listeners of their events.
struct ImpactData {
    std::string effectName;
    float amount = 0.f;
    engine::Vec2 position{0.f};  // x and y of the target
    engine::Vec2 direction{0.f};
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> attacker;
    engine::Ref<engine::Collider> targetCollider;
};

class WorldVariable : public engine::Component {
public:
    bool isHealth = false;  // scene setting; nothing reads it

    // Every variable ever enabled, in the order of enabling, no duplicates.
    static std::vector<engine::Ref<WorldVariable>>& variables();

    // Save() on every live registered variable, in registry order.
    static void SaveData();
    // ClearTempValue() then Reset() on every live registered variable.
    static void ResetAndClear();
    // Empties the registry.
    static void CleatTempChildren();

    virtual void Save() {}
    virtual void Reset() {}
    virtual void ClearTempValue() {}
    virtual void Register() {}
    virtual bool IncrementValue(engine::SceneObject* aggresor, double floatValue, engine::Vec2 direction);
    virtual void InternalSet(double /*newValue*/) {}
    virtual void DeleteSavedData() {}
    // Hides Object::Name on purpose: a variable is known by its variable name.
    virtual std::string Name() const { return {}; }

protected:
    void OnEnable() override;
    // Adds this variable unless it is already registered.
    void AddToRegistry();
};

}  // namespace Tarnwick
