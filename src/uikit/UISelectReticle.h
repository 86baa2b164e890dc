#pragma once
// The selection reticle: one frame picture shared by the whole program,
// laid over the selected control (stretched to its rectangle) and breathing
// gently in size, also while the game is paused. Controls attach it when
// they are selected; deselection and the end of a view's hide detach it.
// The reticle survives scene loads while detached.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace engine {
class RectTransform;
class UIImage;
}  // namespace engine

namespace Tarnwick {

class UISelectReticle : public engine::Component {
public:
    bool _persistent = true;
    float amplitude = 0.1f;  // scale units
    float speedTime = 6.f;   // radians per second
    // Canvas units the reticle stands out from its control on every side, so
    // it frames the control instead of lying on its edge.
    float padding = 0.f;
    engine::Vec3 scale{1.f};
    static inline bool UseReticle = true;     // declared for configuration; nothing reads it
    static inline bool ColorReticle = false;  // declared for configuration; nothing reads it

    // The shared reticle, found or made on first use.
    static UISelectReticle* Instance();
    // The shared reticle if one exists now; never makes one.
    static UISelectReticle* Existing();
    static UISelectReticle* CreateDefault();
    // Forgets the shared reticle (program start-up).
    static void Setup();

    // Puts the reticle on `selected` unless it is there already or the
    // control asks for none (a button with its indicator off).
    static void Mark(engine::SceneObject& selected);

    // Attach over `parent`'s rectangle, or detach with null.
    void OnChangeParent(engine::RectTransform* parent);
    engine::RectTransform* Parent() const { return parentRectTr.Get(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::RectTransform> thisRecTr;
    engine::Ref<engine::RectTransform> parentRectTr;
    engine::Ref<engine::UIImage> reticleImage;
};

// The resource that supplies the reticle's template, loaded by the name
// "UISelecReticleDB". Register one at start-up; without it a dummy is used.
struct UISelectReticleSO {
    engine::Template DefaultReticle;
    static void Register(const char* name, UISelectReticleSO resource);
    static const UISelectReticleSO* Load(const char* name);
};

}  // namespace Tarnwick
