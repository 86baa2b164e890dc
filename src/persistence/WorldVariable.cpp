#include "persistence/WorldVariable.h"

#include <algorithm>

namespace Tarnwick {

std::vector<engine::Ref<WorldVariable>>& WorldVariable::variables() {
    static std::vector<engine::Ref<WorldVariable>> registry;
    return registry;
}

void WorldVariable::SaveData() {
    // Index loop: a save may enable another variable and grow the registry.
    auto& registry = variables();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (WorldVariable* v = registry[i].Get()) v->Save();
    }
}

void WorldVariable::ResetAndClear() {
    auto& registry = variables();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (WorldVariable* v = registry[i].Get()) {
            v->ClearTempValue();
            if (WorldVariable* still = registry[i].Get()) still->Reset();
        }
    }
}

void WorldVariable::CleatTempChildren() { variables().clear(); }

bool WorldVariable::IncrementValue(engine::SceneObject* /*aggresor*/, double /*floatValue*/,
                                   engine::Vec2 /*direction*/) {
    return false;
}

void WorldVariable::OnEnable() {
    AddToRegistry();
    Register();
}

void WorldVariable::AddToRegistry() {
    auto& registry = variables();
    // Entries of destroyed variables are dead weight; dropping them here keeps
    // the order of the live ones and the list from growing across scene loads.
    std::erase_if(registry, [](const engine::Ref<WorldVariable>& r) { return !r; });
    if (std::find(registry.begin(), registry.end(), this) == registry.end()) registry.emplace_back(this);
}

}  // namespace Tarnwick
