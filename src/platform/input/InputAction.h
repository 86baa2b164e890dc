#pragma once
// Input actions: named values (buttons, axes, pointer records) fed by device
// bindings, delivering callbacks when they start, perform and cancel.

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

class InputAction;

struct InputActionContext {
    InputActionPhase phase = InputActionPhase::Disabled;
    double time = 0.0;
    const InputAction* action = nullptr;
    Vec2 vec2Value{0.f};
    float floatValue = 0.f;

    bool Performed() const { return phase == InputActionPhase::Performed; }
    bool Canceled() const { return phase == InputActionPhase::Canceled; }
    Vec2 ReadVec2() const { return vec2Value; }
    float ReadFloat() const { return floatValue; }
};

}  // namespace engine
