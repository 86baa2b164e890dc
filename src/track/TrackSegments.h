#pragma once
// The plain track segments built in code: three lanes of ground with nothing
// on them. Authored segments with obstacles and coins come from data files.

namespace engine {
class SegmentRegistry;
class SceneObject;
}

namespace Tarnwick {

inline constexpr float kLaneX = 20.f;         // lanes at X = -20, 0, +20
inline constexpr float kTrackHalfWidth = 38.f;  // ground reaches the side walls

void RegisterPlainSegments(engine::SegmentRegistry& registry);
// The ground slab every segment stands on: top face at Y = 0, from Z = 0 to `length`.
engine::SceneObject& BuildGround(engine::SceneObject& segment, float length);

}  // namespace Tarnwick
