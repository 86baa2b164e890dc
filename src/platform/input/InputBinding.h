#pragma once
// Bindings of an action: direct (one control, e.g. "gamepad/leftStick") or
// composite (parts combined by an InputBindingComposite).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputBindingComposite.h"

namespace engine {

struct InputBindingPart {
    std::string part;  // composite part name; empty for a direct binding
    int partIndex = 0;
    std::string path;
    ControlPath control;
    std::string groups;  // ";"-separated
    bool active = true;  // admitted by the binding mask and the device list
};

struct InputBinding {
    std::string name;           // composite bindings: e.g. "Touch0"
    std::string compositeType;  // empty for a direct binding
    std::unique_ptr<InputBindingComposite> composite;
    std::vector<InputBindingPart> parts;
    // Direct bindings only:
    std::optional<Vec2> direction;  // a button reads as this vector while down
    float deadZone = 0.f;           // shorter values read as zero
    bool digital = false;           // snapped to the dominant axis: (+-1, 0) or (0, +-1)

    bool IsComposite() const { return !compositeType.empty(); }
    bool DependsOn(DeviceKind device, int slot) const;

    // Dispatch state, owned by the input system.
    std::vector<ControlValue> lastValues;
    bool actuated = false;
};

}  // namespace engine
