/*
 * The first camera enabled claims main, and only that one clears it on disable.
 */
#include "platform/camera/Camera.h"

namespace engine {

Ref<Camera> Camera::main;

void Camera::OnEnable() {
    if (!main) main = this;
}

void Camera::OnDisable() {
    if (main.Get() == this) main.Reset();
}

}  // namespace engine
