#pragma once
// A behaviour that adjusts a virtual camera's state after stages of its
// pipeline. It sits on the virtual camera's object and joins that camera
// while enabled.

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"

namespace engine {

class VirtualCamera;

class CameraExtension : public Component {
public:
    // Called after every stage of the camera's pipeline, every frame.
    virtual void PostPipelineStageCallback(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                           float deltaTime) = 0;
    // True while the extension keeps nothing from one frame to the next and
    // this frame sets the whole raw pose and focus by itself, from the field
    // of view alone of what the stages before it gave. A camera whose
    // extensions all say so owes nothing to its earlier frames, so no one
    // needs it worked out while it is neither live nor blended from.
    virtual bool PosesAlone() const { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> m_Camera;
};

}  // namespace engine
