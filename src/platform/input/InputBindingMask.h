#pragma once
// Binding masks: which control-scheme groups' bindings an asset admits.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Admits the bindings of some control-scheme groups.
struct InputBindingMask {
    std::vector<std::string> groups;
    static InputBindingMask ByGroups(std::vector<std::string> groups) { return {std::move(groups)}; }
    // `bindingGroups` is ";"-separated. A binding without groups is never masked out.
    bool Admits(std::string_view bindingGroups) const;
};

}  // namespace engine
