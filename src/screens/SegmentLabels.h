#pragma once
// Development labels on the gameplay HUD: the segment the runner is in and
// how many segments the generator holds, updated as the runner enters each
// one. Outside development builds the labels are switched off.
//
// Put it on an object that stays active while the HUD is hidden, so the
// labels are current whenever they are shown.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class SegmentLabels : public engine::Component {
public:
    engine::Ref<engine::UITextLabel> activeSegment;  // the segment's name
    engine::Ref<engine::UITextLabel> segmentCount;   // "Segment Count: N"

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSegmentEntered(engine::SceneObject& segment);
    engine::Subscription m_SegmentSub;
};

}  // namespace Tarnwick
