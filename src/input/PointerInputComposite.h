#pragma once
// Reads one pointer's controls (contact, position, and whatever else the
// device has) into a PointerInput.

#include "input/PointerInput.h"
#include "platform/input/InputActionContext.h"
#include "platform/input/InputBindingComposite.h"

class PointerInputComposite final : public engine::InputBindingCompositeOf<PointerInput> {
public:
    PointerInputComposite();

    // Part indices, named as the parts of the action description.
    int contact = 0;
    int position = 0;
    int tilt = 0;
    int radius = 0;
    int pressure = 0;
    int twist = 0;
    int inputId = 0;

    PointerInput ReadValue(const engine::InputActionContext& context) const override;
    // A pointer is actuated while in contact: hovering reports nothing, and
    // lifting it is the binding's cancel.
    float EvaluateMagnitude(const engine::InputActionContext& context) const override;

    // Under the name "PointerInput"; once at start-up, before any scene loads.
    // Calling it again changes nothing.
    static void Register();
};
