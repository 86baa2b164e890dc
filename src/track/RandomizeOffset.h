#pragma once
// Moves its object to one of the allowed lanes at random. The segment
// builder calls it between mirroring and the final variant choice, so an
// object authored in one lane may turn up in any lane it allows.

#include "platform/core/Component.h"

namespace Tarnwick {

class RandomizeOffset : public engine::Component {
public:
    struct RandomOffsets {
        bool left = true, mid = true, right = true;  // lanes that may be chosen
    };
    RandomOffsets randomOffsets;
    static float array[3];  // scratch, written and read within one call

    void ChooseRandomOffset();
};

}  // namespace Tarnwick
