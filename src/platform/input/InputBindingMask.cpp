/*
 * Matches a binding's group list against the mask by cutting it at semicolons and comparing whole
 * pieces.
 */
#include "platform/input/InputBindingMask.h"

#include <algorithm>

namespace engine {

bool InputBindingMask::Admits(std::string_view bindingGroups) const {
    if (bindingGroups.empty()) return true;
    std::size_t start = 0;
    // With no semicolon left, end becomes the size, so start passes it and the loop ends.
    while (start <= bindingGroups.size()) {
        auto end = bindingGroups.find(';', start);
        if (end == std::string_view::npos) end = bindingGroups.size();
        const auto group = bindingGroups.substr(start, end - start);
        if (!group.empty() && std::find(groups.begin(), groups.end(), group) != groups.end()) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace engine
