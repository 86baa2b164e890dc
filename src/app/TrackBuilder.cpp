#include "app/SceneBuilders.h"
#include "art/Art.h"
#include "character/Character.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/GameController.h"
#include "track/ObjectOffset.h"
#include "track/TrackSegments.h"

namespace Tarnwick {

void BuildTrack(ScenePieces& scene) {
    engine::World& world = scene.world;
    engine::SceneObject& runnerObj = scene.runner->Owner();

    auto& trackObj = world.CreateObject("Track");
    auto& generator = trackObj.AddComponent<engine::SegmentGenerator>();
    RegisterPlainSegments(generator.registry);
    generator.startSequence = {"Plain Track", "Plain Track", "Plain Track"};
    // The runner starts mid-track: the menu camera looks back past it.
    generator.startZ = -400.f;
    generator.keepBehind = 450.f;
    generator.follow = runnerObj;
    // Shifts of a whole, even number of meters: meters round the same way
    // after a shift as before it, so no shift costs the score a fraction.
    generator.originShiftStep = 2.f * scene.game->distancePerMeter;

    // The far background, kept ahead of the runner.
    auto& background = world.CreateObject("Background");
    background.SetPosition({0.f, 0.f, 900.f});
    Art::BuildSkyline(background);
    auto& offset = scene.controller->AddComponent<ObjectOffset>();
    offset.playerTr = runnerObj;
    offset.backgroundTr = background;
    offset.OffsetZ = 900.f;
}

}  // namespace Tarnwick
