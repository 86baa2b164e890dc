#include "Library.h"

#include "platform/levelgen/SegmentGenerator.h"
#include "track/TrackSegments.h"

namespace Tarnwick::SegCheck {

CheckSegment FromTemplate(const engine::SegmentTemplate& segment) {
    CheckSegment c;
    c.name = segment.name;
    c.length = segment.length;
    c.choices = 1;
    c.build = [build = segment.build](engine::SceneObject& parent, int) { build(&parent); };
    return c;
}

std::vector<CheckSegment> GameLibrary() {
    engine::SegmentRegistry registry;
    RegisterPlainSegments(registry);
    std::vector<CheckSegment> out;
    for (const engine::SegmentTemplate& t : registry.All()) out.push_back(FromTemplate(t));
    return out;
}

}  // namespace Tarnwick::SegCheck
