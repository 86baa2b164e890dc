/*
 * Enabling finds the virtual camera on the same object and joins its callback list; disabling
 * leaves the list and drops the reference.
 */
#include "platform/camera/CameraExtension.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/SceneObject.h"

namespace engine {

void CameraExtension::OnEnable() {
    m_Camera = Owner().GetComponent<VirtualCamera>();
    if (m_Camera) m_Camera->AddExtension(*this);
}

void CameraExtension::OnDisable() {
    if (m_Camera) m_Camera->RemoveExtension(*this);
    m_Camera.Reset();
}

}  // namespace engine
