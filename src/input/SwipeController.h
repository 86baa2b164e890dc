#pragma once
// Turns recognised swipes into the runner's movement requests.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GestureController;

namespace Tarnwick {

class Character;

class SwipeController : public engine::Component {
public:
    engine::Ref<GestureController> gestureController;
    engine::Ref<Character> character;
    bool DidSwipe = false;
};

}  // namespace Tarnwick
