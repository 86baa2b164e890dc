#pragma once
// A virtual camera: a pose the camera system may make live. The live camera
// is the active one of highest priority; the system blends to a newly live one.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class VirtualCamera : public Component {
public:
    int priority = 0;
    float fieldOfView = 60.f;  // vertical, degrees

    int Priority() const { return priority; }
    void SetPriority(int p) { priority = p; }

    // Jumps to a pose without blending or smoothing from the old one (a
    // floating-origin shift must not look like movement).
    void ForceCameraPosition(Vec3 position, Quat rotation);
    // Incremented by each forced move; the camera system resets its smoothing when it changes.
    unsigned ForcedVersion() const { return m_ForcedVersion; }

private:
    unsigned m_ForcedVersion = 0;
};

}  // namespace engine
