#include "app/SceneBuilders.h"
#include "art/Art.h"
#include "character/Character.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/Difficulty.h"
#include "run/GameController.h"
#include "track/ObjectOffset.h"
#include "platform/pool/Pool.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleBurst.h"
#include "track/CharacterPickupParticles.h"
#include "content/Coin.h"
#include "content/SegmentLibrary.h"
#include "content/TrainHorns.h"
#include "track/TrackSegments.h"

namespace Tarnwick {

void BuildTrack(ScenePieces& scene) {
    engine::World& world = scene.world;
    engine::SceneObject& runnerObj = scene.runner->Owner();

    // The shared pool the coin spawners take coins from. It stays where it
    // is on origin shifts: parked coins need no place, spawned ones are placed.
    auto& poolObj = world.CreateObject("GlobalPool");
    poolObj.AddComponent<engine::OriginShiftExempt>();
    auto& pool = poolObj.AddComponent<engine::Pool>();
    // As many coins as the densest stretch of track in view holds, and the
    // rows a jetpack flight lays in the sky over it.
    pool.createOnPrewarm = true;
    AddTrackTemplates(pool, 400);

    // The coin sound and sparkle on the runner.
    runnerObj.AddComponent<CharacterPickupParticles>();
    scene.runner->characterPickupParticles = runnerObj.GetComponent<CharacterPickupParticles>();
    auto& sparkle = world.CreateObject("CollectParticle", &runnerObj);
    sparkle.SetLocalPosition({0.f, 5.f, 0.f});
    auto& burst = sparkle.AddComponent<engine::ParticleBurst>();
    burst.count = 6;
    burst.lifetime = 0.35f;
    burst.size = 0.8f;
    burst.material = engine::Materials::Color(0xffd21f);
    scene.runner->CollectParticle = burst;

    auto& trackObj = world.CreateObject("Track");
    auto& generator = trackObj.AddComponent<engine::SegmentGenerator>();
    RegisterPlainSegments(generator.registry);
    RegisterLibrarySegments(generator.registry);
    // One of each segment is built ahead, two a frame, so placing one later
    // finds it parked.
    generator.prewarmPerTemplate = 1;
    // A newcomer gets about nine seconds before anything stands in the
    // middle lane: the plain floor, then two coin-only openers that show the
    // coins leading across lanes. A library without them starts with the
    // plain floor alone.
    generator.startSequence = {"Plain Track", "Plain Track", "Plain Track"};
    for (const char* gentle : {"Opener Coin Row", "Opener Weave"}) {
        if (generator.registry.Find(gentle)) generator.startSequence.emplace_back(gentle);
    }
    // The runner starts mid-track: the menu camera looks back past it.
    generator.startZ = -400.f;
    // The level rises by the run's clock (read off the speed ramp as distance).
    generator.levelDistances = LevelDistances(scene.game->speed, -generator.startZ);
    generator.keepBehind = 450.f;
    generator.follow = runnerObj;
    // Shifts of a whole, even number of meters: meters round the same way
    // after a shift as before it, so no shift costs the score a fraction.
    generator.originShiftStep = 2.f * scene.game->distancePerMeter;

    // The far background, kept ahead of the runner.
    auto& background = world.CreateObject("Background");
    background.SetPosition({0.f, 0.f, 900.f});
    Art::BuildSkyline(background);
    scene.controller->AddComponent<TrainHorns>();
    auto& offset = scene.controller->AddComponent<ObjectOffset>();
    offset.playerTr = runnerObj;
    offset.backgroundTr = background;
    offset.OffsetZ = 900.f;
}

}  // namespace Tarnwick
