#pragma once
// Hears the world from where the rendering camera stands, so sounds played
// at a position (the roll whoosh) are as loud as the player expects.

#include "platform/core/Component.h"

namespace Tarnwick {

class AudioListener : public engine::Component {
protected:
    void OnLateUpdate() override;
};

}  // namespace Tarnwick
