/*
 * Builds bare track pieces in code: each registered entry carries a factory that creates the
 * segment object in the current world, gives it a ground collider and then passes it to the art
 * code.
 */
#include "track/TrackSegments.h"

#include "art/Art.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/BoxCollider.h"

namespace Tarnwick {

engine::SceneObject& BuildGround(engine::SceneObject& segment, float length) {
    auto& ground = segment.GetWorld().CreateObject("Ground", &segment);
    ground.SetTag(engine::Tags::Ground);
    ground.SetLayer(engine::Layers::Ground);
    auto& box = ground.AddComponent<engine::BoxCollider>();
    // Half the length and half the height put the top at Y = 0 and the start at Z = 0: length 200
    // gives centre (0, -1, 100) and size (76, 2, 200).
    box.center = {0.f, -1.f, length / 2.f};
    box.size = {kTrackHalfWidth * 2.f, 2.f, length};
    return ground;
}

namespace {
engine::Template PlainSegment(const char* name, float length) {
    // Only the name's pointer is captured, so the text must outlive the factory, as string
    // literals do.
    return [name, length](engine::SceneObject* parent) -> engine::SceneObject& {
        auto& seg = engine::World::Current().CreateObject(name, parent);
        BuildGround(seg, length);
        Art::BuildTrackSegment(seg, length);
        return seg;
    };
}
}  // namespace

void RegisterPlainSegments(engine::SegmentRegistry& registry) {
    // Weight 0: the start of the track only, never a random pick.
    registry.Add({"Plain Track", 200.f, 0.f, PlainSegment("Plain Track", 200.f)});
    registry.Add({"Plain Track Long", 400.f, 0.f, PlainSegment("Plain Track Long", 400.f)});
}

}  // namespace Tarnwick
