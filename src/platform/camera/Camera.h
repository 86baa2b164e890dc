#pragma once
// The rendering camera: a lens on a scene object. The camera system moves
// the main camera to the live virtual camera every frame; without virtual
// cameras it stays where the scene put it.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class Camera : public Component {
public:
    // The first enabled camera; the renderer draws from it.
    static Ref<Camera> main;

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.5f;     // world units
    float farClip = 2500.f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
