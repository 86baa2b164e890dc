// One engine frame over many objects, and resuming many waiting routines.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace engine;

namespace {
// Times whole World frames under two loads: components that change their own object's transform on
// each update, and routines that suspend until the next frame. Both benchmarks build their world
// and run warm-up frames before the timed loop, which keeps set-up out of the figures.
struct Spin : Component {
    float angle = 0.f;
    void OnUpdate() override {
        angle += Time::DeltaTime();
        Owner().SetLocalRotation(QuatFromEulerDegrees({0.f, angle, 0.f}));
    }
};
struct Drift : Component {
    void OnUpdate() override { Owner().Translate({0.f, 0.f, Time::DeltaTime()}); }
};
struct Waiter : Component {
    void OnStart() override { StartRoutine(Loop()); }
    Routine Loop() {
        // Never finishes, so the number of waiting routines stays at one per object for the whole
        // measurement.
        for (;;) co_await NextFrame{};
    }
};
}  // namespace

static void BM_FrameThousandObjectsTwoComponents(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        auto& o = world.CreateObject("o");
        o.AddComponent<Spin>();
        o.AddComponent<Drift>();
    }
    world.Frame(1.f / 60);
    for (auto _ : state) world.Frame(1.f / 60);
    // 1000 objects with two components each give 2000 updates a frame, so the item rate is per
    // component update.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameThousandObjectsTwoComponents);

static void BM_ResumeThousandRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("w").AddComponent<Waiter>();
    world.Frame(1.f / 60);
    world.Frame(1.f / 60);
    for (auto _ : state) world.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResumeThousandRoutines);

BENCHMARK_MAIN();
