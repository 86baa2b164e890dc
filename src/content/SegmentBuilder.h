#pragma once
// Turns segment data into scene objects: geometry with its colliders (as the
// content rules classify it), the authoring components, and the segment's
// LevelSegmentBuilder on the root. Usable in any World: a tool can load a
// file, build it under its own root and run the frames itself.

#include <memory>

namespace engine {
class SceneObject;
struct SegmentTemplate;
}  // namespace engine

namespace Tarnwick {

struct SegmentData;
struct SegmentNode;

// Builds `data` with its start at local Z = 0 under `parent` (null: a root).
engine::SceneObject& BuildSegment(const SegmentData& data, engine::SceneObject* parent);
// A generator template that builds `data` (shared, so copies of the template are cheap).
engine::SegmentTemplate MakeSegmentTemplate(std::shared_ptr<const SegmentData> data);

}  // namespace Tarnwick
