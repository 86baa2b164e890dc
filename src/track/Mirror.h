#pragma once
// Mirrors its direct children across the track centre (X -> -X) or leaves
// them, with even odds, each time the segment builder activates it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class Mirror : public engine::Component {
public:
    // Cached when the segment is first built (or on first use); a child
    // destroyed since (a revival's blast) reads empty and is skipped.
    std::vector<engine::Ref<engine::SceneObject>> children;

    // Takes the list of children now, so the first activation in play, maybe
    // long after the build (a variant not chosen until then), allocates nothing.
    void CaptureChildren();
    void OnActivate();
};

}  // namespace Tarnwick
