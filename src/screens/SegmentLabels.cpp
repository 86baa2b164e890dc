/*
 * Subscribes to the generator's segment event while enabled and turns each event into the text of
 * two labels. The build type is tested twice: at start, to switch the labels off, and on each
 * event, to skip the text work.
 */
#include "screens/SegmentLabels.h"

#include <string>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/ui/UITextLabel.h"
#include "track/SegmentName.h"

namespace Tarnwick {

void SegmentLabels::OnStart() {
    if (engine::Application::IsDevelopmentBuild()) return;
    if (activeSegment) activeSegment->Owner().SetActive(false);
    if (segmentCount) segmentCount->Owner().SetActive(false);
}

void SegmentLabels::OnEnable() {
    m_SegmentSub =
        engine::SegmentGenerator::OnSegmentEntered.Subscribe([this](engine::SceneObject& s) { OnSegmentEntered(s); });
}

void SegmentLabels::OnDisable() { m_SegmentSub.Reset(); }

void SegmentLabels::OnSegmentEntered(engine::SceneObject& segment) {
    if (!engine::Application::IsDevelopmentBuild()) return;
    if (activeSegment) activeSegment->SetText(SegmentName(segment.Name()));
    if (segmentCount) {
        // Without a current generator the label reads 0 instead of keeping the last count.
        const int count = engine::SegmentGenerator::Current ? engine::SegmentGenerator::Current->SegmentCount() : 0;
        segmentCount->SetText("Segment Count: " + std::to_string(count));
    }
}

}  // namespace Tarnwick
