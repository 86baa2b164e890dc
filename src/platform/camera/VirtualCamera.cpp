/*
 * Builds a camera's state in stages inside m_State, where extensions may change it after each
 * stage, then writes the raw pose back to the scene object that the next run reads. Enabling
 * primes the state and registers with the world's camera system, which decides when to run the
 * pipeline and compares priority and activation order to choose the live camera.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/CameraExtension.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine {

void VirtualCamera::SetPriority(int p) {
    // Only a raise takes a new order: going from 5 to 10 beats a camera already at 10, while
    // setting 10 again or lowering keeps the old place among equals.
    if (p != priority && p > priority) m_ActivationOrder = CameraSystem::Of(GetWorld()).NextActivationOrder();
    priority = p;
}

void VirtualCamera::ForceCameraPosition(Vec3 position, Quat rotation) {
    Owner().SetPositionAndRotation(position, rotation);
    m_State.rawPosition = position;
    m_State.rawOrientation = rotation;
    ++m_ForcedVersion;
}

CameraNoise* VirtualCamera::Noise() const {
    // The first one not being destroyed, as GetComponent finds it, by its mark.
    for (const auto& c : Owner().Components()) {
        // The cast is unchecked, so it relies on kMark being carried by CameraNoise alone.
        if ((c->Marks() & CameraNoise::kMark) && !c->IsDestroying()) return static_cast<CameraNoise*>(c.get());
    }
    return nullptr;
}

bool VirtualCamera::IsLive() const {
    const CameraSystem* system = CameraSystem::Find(GetWorld());
    // True from the first frame of a blend towards this camera, not just once it ends.
    return system && system->LiveCamera() == this;
}

void VirtualCamera::AddExtension(CameraExtension& extension) {
    if (std::find(m_Extensions.begin(), m_Extensions.end(), &extension) == m_Extensions.end()) {
        m_Extensions.push_back(&extension);
    }
}

void VirtualCamera::RemoveExtension(CameraExtension& extension) { std::erase(m_Extensions, &extension); }

void VirtualCamera::RunExtensions(CameraStage stage, float dt) {
    // A callback must not add or remove extensions of this camera, as that would invalidate this
    // loop's iterators.
    for (CameraExtension* e : m_Extensions) e->PostPipelineStageCallback(*this, stage, m_State, dt);
}

bool VirtualCamera::CanWait() const {
    // Children move with the object, so a waiting camera would leave them behind.
    if (m_Extensions.empty() || Owner().ChildCount() != 0) return false;
    for (const CameraExtension* e : m_Extensions) {
        if (!e->PosesAlone()) return false;
    }
    const CameraNoise* noise = Noise();
    return !noise || !noise->IsActiveAndEnabled();
}

void VirtualCamera::UpdatePipeline(float dt) {
    SceneObject& self = Owner();
    // A camera of its own pose alone that stood still: the run would read the
    // same pose and lens and write nothing.
    if (m_Still && m_Extensions.empty() && !follow && !lookAt && self.TransformVersion() == m_StillVersion &&
        std::memcmp(&fieldOfView, &m_State.fieldOfView, sizeof fieldOfView) == 0) {
        const CameraNoise* noise = Noise();
        if (!noise || !noise->IsActiveAndEnabled()) return;
    }
    // Noise that is absent or disabled writes nothing, so the last shake would otherwise stay in
    // the state.
    m_State.positionCorrection = Vec3(0.f);
    m_State.orientationCorrection = IdentityQuat();
    m_State.fieldOfView = fieldOfView;
    // Only an extension that follows something this frame names a focus.
    m_State.hasFocus = false;

    // The offset is in world axes and does not turn with the target: a target at (0, 0, 10) with
    // offset (0, 5, -8) gives (0, 5, 2).
    m_State.rawPosition = follow ? follow->Position() + followOffset : self.Position();
    RunExtensions(CameraStage::Body, dt);

    // Read after the Body extensions, so an orientation they set is overwritten here.
    m_State.rawOrientation = self.Rotation();
    if (lookAt) {
        const Vec3 dir = lookAt->Position() + lookAtOffset - m_State.rawPosition;
        // Within 0.0001 units of the target there is no usable direction to normalize, so the
        // object's own rotation stays.
        if (glm::dot(dir, dir) > 1e-8f) m_State.rawOrientation = glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0));
    }
    RunExtensions(CameraStage::Aim, dt);

    if (CameraNoise* noise = Noise(); noise && noise->IsActiveAndEnabled()) noise->Apply(m_State, dt);
    RunExtensions(CameraStage::Noise, dt);
    RunExtensions(CameraStage::Finalize, dt);

    m_Still = !m_Pose.Place(self, m_State.rawPosition, m_State.rawOrientation);
    // Taken after the write, so the camera's own move does not count as a change next frame.
    m_StillVersion = self.TransformVersion();
}

void VirtualCamera::OnEnable() {
    CameraSystem& system = CameraSystem::Of(GetWorld());
    m_ActivationOrder = system.NextActivationOrder();
    m_State.rawPosition = Owner().Position();
    m_State.rawOrientation = Owner().Rotation();
    m_State.fieldOfView = fieldOfView;
    m_Still = false;
    system.Register(*this);
}

void VirtualCamera::OnDisable() {
    // Find rather than Of, so that disabling never creates a camera system.
    if (CameraSystem* system = CameraSystem::Find(GetWorld())) system->Unregister(*this);
}

}  // namespace engine
