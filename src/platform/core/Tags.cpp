/*
 * Looks up tags and layers by scanning fixed tables; Mask turns each name into a bit through
 * IndexOf.
 */
#include "platform/core/Tags.h"

#include <algorithm>

namespace engine {

bool Tags::IsKnown(std::string_view tag) {
    return std::find(All.begin(), All.end(), tag) != All.end();
}

namespace {
// Position is the layer index, so the order must match the Layers constants; slots 16 to 31 are
// left empty.
constexpr std::array<std::string_view, LayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Ground", "Obstacle", "Coin", "Pickup", "Player", "Train", "Trigger", "Background",
};
}  // namespace

std::string_view Layers::Name(int index) {
    if (index < 0 || index >= LayerCount) return {};
    return kLayerNames[static_cast<std::size_t>(index)];
}

int Layers::IndexOf(std::string_view name) {
    // Unnamed slots hold "", so an empty name would otherwise match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i) {
        if (kLayerNames[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (auto name : names) {
        if (int i = IndexOf(name); i >= 0) mask |= Bit(i);
    }
    return mask;
}

}  // namespace engine
