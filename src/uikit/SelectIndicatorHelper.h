#pragma once
// For a selectable control that is not a UIButton: when selected it takes
// the selection reticle, raises OnSelectEvent and gives a short punch in
// scale (a new selection cuts the last punch short and starts over from
// full size).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIEvents.h"

namespace engine {
class RectTransform;
}

namespace Tarnwick {

class SelectIndicatorHelper : public engine::Component, public engine::UIEventHandler {
public:
    engine::Event<> OnSelectEvent;
    void OnSelect() override;

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::RectTransform> ThisRect;
    engine::Tween m_Punch;
};

}  // namespace Tarnwick
