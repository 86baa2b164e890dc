// Physics on a long track of about 2000 colliders: the runner's per-frame
// queries, synchronisation, the fixed step, and one mover step.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RampCollider.h"

namespace {

using engine::Vec3;

// Measures physics calls against one long track, built at first use and shared by all the
// benchmarks here. The query benchmarks walk a probe point down the track, so successive calls
// meet different colliders. The sync benchmarks move objects back and forth, so the layout does
// not drift away over many passes. The mover benchmark runs a character along a clear strip at the
// side and sets it back before the track ends.
constexpr float kTrackLength = 10000.f;

// physics and mover point into world and are not owned here, so they are valid only as long as the
// Track is.
struct Track {
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    engine::CharacterController* mover = nullptr;
    int colliders = 0;

    Track() {
        engine::Log::SetQuiet(true);
        // A fixed seed gives the same layout on each run, so timings can be compared.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> laneOf(-1, 1);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        auto box = [&](Vec3 at, Vec3 size, int layer, bool trigger) {
            auto& o = world.CreateObject("Box");
            o.SetLayer(layer);
            o.SetPosition(at);
            auto& b = o.AddComponent<engine::BoxCollider>();
            b.size = size;
            b.isTrigger = trigger;
            ++colliders;
        };
        // Fifty slabs, each centred 100 past its start so that they join without gaps. At a height
        // of 2 and centred on -1, their top is at 0, the level the other objects stand on.
        for (float z = 0.f; z < kTrackLength; z += 200.f)
            box({0.f, -1.f, z + 100.f}, {70.f, 2.f, 200.f}, engine::Layers::Ground, false);
        // About 1900 objects at this spacing, which with the 50 slabs makes the track's roughly
        // 2000 colliders.
        for (float z = 100.f; z < kTrackLength; z += 5.2f) {
            const float x = 20.f * static_cast<float>(laneOf(rng));
            // One draw picks the kind: 60 percent coins, 30 percent barriers, 5 percent trains and
            // 5 percent ramps.
            const float pick = unit(rng);
            if (pick < 0.6f) {
                box({x, 4.f, z}, {1.5f, 1.5f, 0.3f}, engine::Layers::Coin, true);
            } else if (pick < 0.9f) {
                box({x, 4.f, z}, {10.f, 8.f, 2.f}, engine::Layers::Obstacle, false);
            } else if (pick < 0.95f) {
                // Centred 40 ahead because the train is 80 long, so it begins at z like the other
                // long shape, the ramp.
                box({x, 7.5f, z + 40.f}, {12.f, 15.f, 80.f}, engine::Layers::Train, false);
            } else {
                // A ramp needs another collider type and an offset centre, so it does not go
                // through box and must add itself to the count.
                auto& o = world.CreateObject("Ramp");
                o.SetLayer(engine::Layers::Obstacle);
                o.SetPosition({x, 0.f, z});
                auto& r = o.AddComponent<engine::RampCollider>();
                r.center = {0.f, 7.5f, 15.f};
                r.size = {12.f, 15.f, 30.f};
                ++colliders;
            }
        }
        auto& runner = world.CreateObject("Runner");
        runner.SetLayer(engine::Layers::Player);
        mover = &runner.AddComponent<engine::CharacterController>();
        mover->height = 9.f;
        mover->radius = 2.5f;
        // Half the height, which puts the controller's feet at the owner's own position, on the
        // ground.
        mover->center = {0.f, 4.5f, 0.f};
        // The runner's lane is kept clear so the mover step measures running,
        // not standing against a wall.
        runner.SetPosition({30.f, 0.f, 0.f});
        physics = &engine::PhysicsWorld::Of(world);
        // A few frames pass before any benchmark is timed, so the first handling of so many new
        // colliders is not measured.
        for (int i = 0; i < 10; ++i) world.Frame(1.f / 60);
    }
    // A probe point in the right lane at the mover's middle height. z runs from 100 to 9595 and
    // starts over at i = 1900. Steps of 5 against a spacing of 5.2 vary how the probe sits
    // relative to the objects.
    Vec3 At(int i) const { return {20.f, 4.5f, 100.f + static_cast<float>(i % 1900) * 5.f}; }
};

// Whichever benchmark runs first builds the track here, ahead of its timed loop. Later ones get
// the same track in the state it was left in.
Track& SharedTrack() {
    static Track track;
    return track;
}

void BM_OverlapBoxContact(benchmark::State& state) {
    Track& t = SharedTrack();
    engine::Collider* hits[10];
    int i = 0;
    for (auto _ : state) {
        // The box numbers are the mover's radius of 2.5 and half height of 4.5, each with 0.2
        // added.
        benchmark::DoNotOptimize(t.physics->OverlapBox(t.At(i++), {2.7f, 4.7f, 2.7f}, engine::IdentityQuat(),
                                                       engine::AllLayers, hits));
    }
    state.counters["colliders"] = t.colliders;
}
BENCHMARK(BM_OverlapBoxContact);

void BM_OverlapSphereBlast(benchmark::State& state) {
    Track& t = SharedTrack();
    // The sphere spans 80 units of track, where about 15 objects start, so 64 slots leave ample
    // room.
    engine::Collider* hits[64];
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t.physics->OverlapSphere(t.At(i++), 40.f, engine::AllLayers, hits));
}
BENCHMARK(BM_OverlapSphereBlast);

void BM_BoxCastCoinSweep(benchmark::State& state) {
    Track& t = SharedTrack();
    engine::RaycastHit hits[10];
    int i = 0;
    for (auto _ : state) {
        // A short cast back along the track, limited to the Coin layer, so the solid objects are
        // filtered out by mask.
        benchmark::DoNotOptimize(t.physics->BoxCast(t.At(i++), {40.f, 40.f, 0.5f}, {0.f, 0.f, -1.f}, 2.5f,
                                                    engine::Layers::Bit(engine::Layers::Coin), hits));
    }
}
BENCHMARK(BM_BoxCastCoinSweep);

// The bot's look down the three lanes: two seconds of running at top speed
// ahead, from the feet up, ramps and trains among what it meets.
void BM_LaneLook(benchmark::State& state) {
    Track& t = SharedTrack();
    // One buffer serves all three boxes, with 256 slots for each; counts receives a number per
    // box.
    std::vector<engine::Collider*> seen(256 * 3);
    int counts[3];
    int i = 0;
    for (auto _ : state) {
        const Vec3 at = t.At(i++);
        // Two seconds at 220 units a second.
        const float reach = 440.f;
        engine::PhysicsWorld::AlignedBox boxes[3];
        for (int lane = 0; lane < 3; ++lane) {
            // With the second vector as half sizes, the box reaches from 12 behind the probe to
            // 452 ahead of it; the lanes are centred on -20, 0 and 20.
            boxes[lane] = {Vec3{20.f * static_cast<float>(lane - 1), 30.f, at.z + reach * 0.5f},
                           Vec3{6.f, 40.f, reach * 0.5f + 12.f}};
        }
        t.physics->OverlapBoxes(boxes, engine::AllLayers, seen, counts, engine::QueryTriggers::Collide);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_LaneLook);

void BM_RaycastShadow(benchmark::State& state) {
    Track& t = SharedTrack();
    engine::RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        // The ground's top is at 0 and the probe at 4.5, so a slab lies well within the ray's 100
        // units.
        benchmark::DoNotOptimize(t.physics->Raycast(t.At(i++), {0.f, -1.f, 0.f}, 100.f,
                                                    engine::Layers::Bit(engine::Layers::Ground), hit));
    }
}
BENCHMARK(BM_RaycastShadow);

void BM_SyncTransformsUnchanged(benchmark::State& state) {
    Track& t = SharedTrack();
    // Nothing has moved between calls, so this is the price of finding that out.
    for (auto _ : state) t.physics->SyncTransforms();
}
BENCHMARK(BM_SyncTransformsUnchanged);

// A floating-origin shift moves every collider: the worst sync there is.
void BM_SyncAfterOriginShift(benchmark::State& state) {
    Track& t = SharedTrack();
    float delta = 500.f;
    for (auto _ : state) {
        for (auto* root : t.world.ActiveScene().Roots()) root->Translate({0.f, 0.f, delta});
        // The sign flips on each pass, so the roots swing between two places instead of moving
        // away without end.
        delta = -delta;
        t.physics->SyncTransforms();
        // The layer mask of 0 matches nothing, so one slot is enough.
        engine::Collider* hits[1];
        t.physics->OverlapSphere({0.f, 0.f, 0.f}, 1.f, 0, hits);  // settles the broad phase
    }
}
BENCHMARK(BM_SyncAfterOriginShift);

// Pulled coins and trains: a few dozen colliders move a little each step,
// only translating, and their entries slide along the broad phase.
void BM_SyncAfterFewMoves(benchmark::State& state) {
    Track& t = SharedTrack();
    std::vector<engine::SceneObject*> movers;
    for (auto* root : t.world.ActiveScene().Roots()) {
        // Takes as many boxes as the argument asks for; ramps and the runner have other names and
        // are passed over.
        if (root->Name() == "Box" && movers.size() < static_cast<std::size_t>(state.range(0))) movers.push_back(root);
    }
    float step = 0.6f;
    for (auto _ : state) {
        for (engine::SceneObject* o : movers) o->Translate({0.f, 0.f, step});
        step = -step;
        t.physics->SyncTransforms();
        engine::Collider* hits[1];
        t.physics->OverlapSphere({0.f, 0.f, 0.f}, 1.f, 0, hits);  // settles the broad phase
    }
}
BENCHMARK(BM_SyncAfterFewMoves)->Arg(4)->Arg(24);

void BM_FixedStepTriggers(benchmark::State& state) {
    Track& t = SharedTrack();
    for (auto _ : state) t.physics->Step();
}
BENCHMARK(BM_FixedStepTriggers);

// One runner frame of motion at 1/60 s: forward at run speed with gravity.
void BM_MoverStep(benchmark::State& state) {
    Track& t = SharedTrack();
    engine::SceneObject& runner = t.mover->Owner();
    const float speed = static_cast<float>(state.range(0));
    for (auto _ : state) {
        // Gravity of 200 units per second squared over one frame gives a speed of 200/60, and a
        // drop of 200/3600, about 0.056 units. At speed 143 the step forward is about 2.4 units.
        t.mover->Move({0.f, -200.f / 3600.f, speed / 60.f});
        // Turning back 200 units early keeps ground under the runner at all times, so no pass
        // measures a fall off the end.
        if (runner.Position().z > kTrackLength - 200.f) {
            // The controller is off while the position is set, so the jump back is a placement and
            // not a movement of an active mover.
            t.mover->SetEnabled(false);
            runner.SetPosition({30.f, 0.f, 0.f});
            t.mover->SetEnabled(true);
        }
    }
}
// The arguments are run speeds in units per second.
BENCHMARK(BM_MoverStep)->Arg(143)->Arg(220);

}  // namespace

BENCHMARK_MAIN();
