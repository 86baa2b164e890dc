#pragma once
// A virtual camera: a pose the camera system may make live. The live camera
// is the active one of highest priority (the most recently raised wins a
// tie); the system blends to a newly live one.
//
// Each frame the camera runs its pipeline: Body (position: the object's own,
// or `follow` plus `followOffset`), Aim (orientation: the object's own, or
// toward `lookAt`), Noise (the CameraNoise on the same object, if any) and
// Finalize. Extensions on the same object are called after every stage. The
// raw pose is then written back to the object, so smoothing done by an
// extension carries over to the next frame.
//
// Two kinds of camera skip runs that could only repeat or go unseen:
// a camera with no extension, noise or targets that stood still at its last
// run (nothing above moved, same lens) would compute the same state again;
// and a camera that owes nothing to earlier frames (CanWait) is worked out
// only while the camera system needs it, its object left where it was meanwhile.

#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {

class CameraExtension;
class CameraNoise;
class SceneObject;

class VirtualCamera : public Component {
public:
    int priority = 0;
    float fieldOfView = 60.f;  // vertical, degrees
    Ref<SceneObject> follow;   // optional: the Body stage places the camera at follow + followOffset
    Vec3 followOffset{0.f};
    Ref<SceneObject> lookAt;  // optional: the Aim stage turns toward it
    Vec3 lookAtOffset{0.f};
    float blendInTime = -1.f;  // seconds to blend when this camera goes live; < 0 the system's default

    int Priority() const { return priority; }
    void SetPriority(int p);

    // Jumps to a pose without blending or smoothing from the old one (a
    // floating-origin shift must not look like movement).
    void ForceCameraPosition(Vec3 position, Quat rotation);
    // Incremented by each forced move, so smoothing code can tell a jump from motion.
    unsigned ForcedVersion() const { return m_ForcedVersion; }

    // The state computed by the last pipeline run.
    const CameraState& State() const { return m_State; }
    CameraNoise* Noise() const;
    // Runs the pipeline once (the camera system does this every frame).
    void UpdatePipeline(float deltaTime);
    bool IsLive() const;
    // Every extension poses the camera alone this frame (there is at least
    // one), no noise stage runs and no child hangs from its object: what it
    // computes depends on this frame alone.
    bool CanWait() const;

    // Extensions join and leave through these (they do it themselves when enabled).
    void AddExtension(CameraExtension& extension);
    void RemoveExtension(CameraExtension& extension);
    std::uint64_t ActivationOrder() const { return m_ActivationOrder; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RunExtensions(CameraStage stage, float deltaTime);
    unsigned m_ForcedVersion = 0;
    std::uint64_t m_ActivationOrder = 0;
    CameraState m_State;
    PoseWriter m_Pose;
    friend class CameraSystem;
    bool m_Waiting = false;            // left alone by the camera system this frame
    bool m_Still = false;              // the last run wrote nothing: the object stood at its pose
    std::uint32_t m_StillVersion = 0;  // the object's transform version then
    std::vector<CameraExtension*> m_Extensions;
};

}  // namespace engine
