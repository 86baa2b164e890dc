#pragma once
// Picks the live virtual camera after every frame's late update, blends to a
// newly live one, and moves the main rendering camera to the result.
// Every enabled virtual camera runs its pipeline each frame, live or not, so
// a camera that goes live is already where it should be; only one that owes
// nothing to earlier frames (VirtualCamera::CanWait) waits, unseen, until it
// is live or blended from, and is then worked out on the spot.

#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Ref.h"

namespace engine {

class VirtualCamera;
class World;

class CameraSystem {
public:
    // The world's camera system, made (and hooked into the frame) on first use.
    static CameraSystem& Of(World& world);
    static CameraSystem* Find(World& world);

    float defaultBlendTime = 1.f;  // seconds, ease in and out

    VirtualCamera* LiveCamera() const { return m_Live.Get(); }
    bool IsBlending() const { return m_BlendDuration > 0.f && m_BlendElapsed < m_BlendDuration; }
    // 0 at the start of a blend, 1 once it is done (or when there is none).
    float BlendProgress() const;
    // What the rendering camera was given last.
    const CameraState& Output() const { return m_Output; }

    // One update: pipelines with `deltaTime` (game time), blending with
    // `unscaledDeltaTime` (blends finish while the game is paused).
    void Update(float deltaTime, float unscaledDeltaTime);

    // The world was moved back by `delta` (a floating origin). The cameras
    // follow their targets by themselves; this moves what the system keeps
    // of earlier frames (the pose an interrupted blend starts from, the last
    // output), so a blend under way carries on without a jump.
    void ShiftOrigin(Vec3 delta);

    void Register(VirtualCamera& vcam);
    void Unregister(VirtualCamera& vcam);
    std::uint64_t NextActivationOrder() { return ++m_ActivationCounter; }

private:
    VirtualCamera* PickLive() const;
    std::vector<VirtualCamera*> m_Cameras;
    Ref<VirtualCamera> m_Live;
    Ref<VirtualCamera> m_BlendFrom;  // empty: blend from the snapshot
    CameraState m_BlendSnapshot;
    float m_BlendElapsed = 0.f;
    float m_BlendDuration = 0.f;
    CameraState m_Output;
    PoseWriter m_MainPose;  // of the main camera
    bool m_HasOutput = false;
    std::uint64_t m_ActivationCounter = 0;
};

}  // namespace engine
