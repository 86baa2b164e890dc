#include "platform/input/InputBinding.h"

namespace engine {

bool InputBinding::DependsOn(DeviceKind device, int slot) const {
    // Inactive parts count too, so a binding masked out mid-press still hears its release.
    for (const auto& p : parts) {
        if (p.control.device == device && (slot < 0 || p.control.Slot() < 0 || p.control.Slot() == slot)) return true;
    }
    return false;
}

}  // namespace engine
