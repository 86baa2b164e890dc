#pragma once
// Base of a view: the interface rectangle, canvas, canvas group and pointer
// hit tester on its own object (looked up at creation and again when one is
// missing), what the view does before its first frame, its visibility state,
// and whether its animations run on real time (they keep running while the
// game is paused). Also the shared way to reach the event system.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "uikit/UIAnimations.h"

namespace engine {
class Canvas;
class CanvasGroup;
class EventSystem;
class GraphicRaycaster;
class RectTransform;
}  // namespace engine

namespace Tarnwick {

class UIViewBase : public engine::Component {
public:
    // What the view does before its first frame. (Named apart from the
    // component callback of the same name.)
    Tarnwick::OnStart StartAction = Tarnwick::OnStart::DoNothing;
    Tarnwick::VisibilityState VisibilityState = Tarnwick::VisibilityState::Visible;
    bool UseUnscaleDeltaTime = true;

    engine::RectTransform* Rect();
    engine::Canvas* ViewCanvas();
    engine::CanvasGroup* Group();
    engine::GraphicRaycaster* Raycaster();
    // The rectangle of the outermost canvas above the view (the window).
    engine::RectTransform* ParentRect();
    engine::Vec2 GetMovePosition(MovePosition movePosition);

    // The event system in use; made (with an input module) if there is none.
    static engine::EventSystem* GetEventSystem();

    // Every live view, in creation order (script targets, the interface dump).
    static const std::vector<UIViewBase*>& All();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::RectTransform> m_Rect;
    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::CanvasGroup> m_Group;
    engine::Ref<engine::GraphicRaycaster> m_Raycaster;
};

}  // namespace Tarnwick
