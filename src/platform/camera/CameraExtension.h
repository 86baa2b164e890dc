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

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> m_Camera;
};

}  // namespace engine
