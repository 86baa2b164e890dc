#pragma once
// What an action's handlers are given: phase, time, the raising device and
// binding, and the values read from it.

#include <type_traits>

#include "platform/core/Math.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputBinding.h"
#include "platform/input/InputBindingComposite.h"

namespace engine {

class InputAction;
class InputSystem;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct InputActionContext {
    InputActionPhase phase = InputActionPhase::Disabled;
    double time = 0.0;  // of the device event, seconds
    const InputAction* action = nullptr;
    DeviceKind device = DeviceKind::Count;  // whose change raised the callback
    Vec2 vec2Value{0.f};
    float floatValue = 0.f;
    const InputBinding* binding = nullptr;  // null for hand-made contexts
    const InputSystem* system = nullptr;

    bool Performed() const { return phase == InputActionPhase::Performed; }
    bool Canceled() const { return phase == InputActionPhase::Canceled; }
    Vec2 ReadVec2() const { return vec2Value; }
    float ReadFloat() const { return floatValue; }

    // The value of the raising binding's composite, or T{} when it has no
    // composite of that value type.
    template <class T>
    T ReadValue() const {
        if (binding && binding->composite) {
            if (auto* c = dynamic_cast<const InputBindingCompositeOf<T>*>(binding->composite.get()))
                return c->ReadValue(*this);
        }
        if constexpr (std::is_same_v<T, Vec2>) return vec2Value;
        if constexpr (std::is_same_v<T, float>) return floatValue;
        return T{};
    }

    // Parts of the raising binding. With several controls on one part, the
    // one on the raising device wins, then the most actuated.
    ControlValue ReadPart(int part) const;
    bool ReadPartButton(int part) const { return ReadPart(part).value.x >= 0.5f; }
    float ReadPartFloat(int part) const { return ReadPart(part).value.x; }
    Vec2 ReadPartVec2(int part) const { return ReadPart(part).value; }
    int ReadPartInt(int part) const { return ReadPart(part).integer; }
};

}  // namespace engine
