/*
 * Picks the value a composite sees for one of its parts out of the readings stored in the binding.
 */
#include "platform/input/InputActionContext.h"

namespace engine {

ControlValue InputActionContext::ReadPart(int part) const {
    if (!binding) return {};
    const ControlValue* best = nullptr;
    bool bestOnDevice = false;
    for (std::size_t i = 0; i < binding->parts.size() && i < binding->lastValues.size(); ++i) {
        const auto& p = binding->parts[i];
        if (p.partIndex != part || !p.active) continue;
        const ControlValue& v = binding->lastValues[i];
        const bool onDevice = p.control.device == device;
        // When the mouse raised the change, a mouse at 0 beats a pen at 1; on an exact tie the
        // earlier part stays.
        if (!best || (onDevice && !bestOnDevice) || (onDevice == bestOnDevice && v.Magnitude() > best->Magnitude())) {
            best = &v;
            bestOnDevice = onDevice;
        }
    }
    return best ? *best : ControlValue{};
}

}  // namespace engine
