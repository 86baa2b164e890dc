#pragma once
// Turns pointer contacts into presses, swipes and taps.

#include "platform/core/Component.h"

class GestureController : public engine::Component {
public:
    float maxTapDuration = 0.2f;
    float maxTapDrift = 5.f;
    float maxSwipeDuration = 0.5f;
    float minSwipeDistance = 10.f;
    float swipeDirectionSamenessThreshold = 0.6f;
};
