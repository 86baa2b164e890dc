#include "platform/camera/VirtualCamera.h"

#include "platform/core/SceneObject.h"

namespace engine {

void VirtualCamera::ForceCameraPosition(Vec3 position, Quat rotation) {
    Owner().SetPositionAndRotation(position, rotation);
    ++m_ForcedVersion;
}

}  // namespace engine
