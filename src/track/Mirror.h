#pragma once
// Mirrors its direct children across the track centre (X -> -X) or leaves
// them, with even odds, each time the segment builder activates it.

#include <vector>

#include "platform/core/Component.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class Mirror : public engine::Component {
public:
    std::vector<engine::SceneObject*> children;  // cached on first use

    void OnActivate();
};

}  // namespace Tarnwick
