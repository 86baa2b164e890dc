#pragma once
// Mirrors its direct children across the track centre (X -> -X) or leaves
// them, with even odds, each time the segment builder activates it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class Mirror : public engine::Component {
public:
    // Cached on first use; a child destroyed since (a revival's blast) reads empty and is skipped.
    std::vector<engine::Ref<engine::SceneObject>> children;

    void OnActivate();
};

}  // namespace Tarnwick
