#include "platform/camera/CameraSystem.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine {

CameraSystem& CameraSystem::Of(World& world) {
    if (CameraSystem* existing = world.Service<CameraSystem>()) return *existing;
    CameraSystem& system = world.AddService<CameraSystem>();
    // Late in the late-update stage: after every component moved for the frame.
    world.AddHook(
        FrameStage::LateUpdate,
        [&system, &world] { system.Update(world.GetTime().deltaTime, world.GetTime().unscaledDeltaTime); }, 1000);
    return system;
}

CameraSystem* CameraSystem::Find(World& world) { return world.Service<CameraSystem>(); }

void CameraSystem::Register(VirtualCamera& vcam) {
    if (std::find(m_Cameras.begin(), m_Cameras.end(), &vcam) == m_Cameras.end()) m_Cameras.push_back(&vcam);
}

void CameraSystem::Unregister(VirtualCamera& vcam) {
    std::erase(m_Cameras, &vcam);
    if (m_Live == &vcam) {
        // Keep showing where it was; the next live camera blends from there.
        m_BlendSnapshot = m_Output;
        m_Live.Reset();
    }
    if (m_BlendFrom == &vcam) {
        m_BlendSnapshot = vcam.State();
        m_BlendFrom.Reset();
    }
    // The last camera gone (a scene unloaded): the next scene's first
    // camera cuts in where it is, rather than sweeping over from a pose of
    // a scene that no longer exists.
    if (m_Cameras.empty()) {
        m_HasOutput = false;
        m_BlendDuration = 0.f;
        m_BlendFrom.Reset();
    }
}

void CameraSystem::ShiftOrigin(Vec3 delta) {
    m_BlendSnapshot.rawPosition -= delta;
    m_BlendSnapshot.focus -= delta;
    m_Output.rawPosition -= delta;
    m_Output.focus -= delta;
}

VirtualCamera* CameraSystem::PickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : m_Cameras) {
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationOrder() > best->ActivationOrder())) {
            best = c;
        }
    }
    return best;
}

float CameraSystem::BlendProgress() const {
    return m_BlendDuration > 0.f ? std::clamp(m_BlendElapsed / m_BlendDuration, 0.f, 1.f) : 1.f;
}

void CameraSystem::Update(float dt, float unscaledDt) {
    // Needed this frame: the live one and the ones a blend may start or go on from.
    const VirtualCamera* live0 = PickLive();
    const VirtualCamera* wasLive = m_Live.Get();
    const VirtualCamera* from = m_BlendFrom.Get();
    for (std::size_t i = 0; i < m_Cameras.size(); ++i) {
        VirtualCamera* c = m_Cameras[i];
        c->m_Waiting = c != live0 && c != wasLive && c != from && c->CanWait();
        if (!c->m_Waiting) c->UpdatePipeline(dt);
    }

    VirtualCamera* live = PickLive();
    // A pipeline raised a camera that waited: it is worked out now.
    if (live && live->m_Waiting) {
        live->m_Waiting = false;
        live->UpdatePipeline(dt);
    }
    if (live != m_Live.Get()) {
        if (live && m_HasOutput) {
            const bool wasBlending = IsBlending();
            // An interrupted blend continues from what is on screen now.
            m_BlendFrom = wasBlending ? nullptr : m_Live.Get();
            m_BlendSnapshot = m_Output;
            m_BlendDuration = live->blendInTime >= 0.f ? live->blendInTime : defaultBlendTime;
            m_BlendElapsed = 0.f;
        } else {
            m_BlendDuration = 0.f;
        }
        m_Live = live;
    } else if (IsBlending()) {
        m_BlendElapsed += unscaledDt;
    }
    if (!live) return;

    CameraState out = live->State();
    if (IsBlending()) {
        const float t = BlendProgress();
        const float eased = t * t * (3.f - 2.f * t);
        out = BlendStates(m_BlendFrom ? m_BlendFrom->State() : m_BlendSnapshot, out, eased);
    }
    m_Output = out;
    m_HasOutput = true;

    if (Camera* cam = Camera::main.Get()) {
        m_MainPose.Place(cam->Owner(), out.FinalPosition(), out.FinalOrientation());
        cam->fieldOfView = out.fieldOfView;
    }
}

}  // namespace engine
