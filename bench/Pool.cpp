// Spawning from a pool costs the same whatever the number of instances out:
// laying N coins in a row takes N times one coin's time, for N from a
// segment's usual dozens to many thousands. items_per_second stays flat
// across the arguments; a cost that grew with N would halve it at each step.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/pool/Pool.h"

namespace {

engine::Template Coin() {
    return [](engine::SceneObject* parent) -> engine::SceneObject& {
        return engine::World::Current().CreateObject("Coin", parent);
    };
}

// From an empty pool: every spawn builds, the case a segment of thousands
// of coins meets the first time.
void BM_SpawnFromEmpty(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        engine::Pool& pool = world->CreateObject("GlobalPool").AddComponent<engine::Pool>();
        pool.AddTemplate("Coin", Coin());
        engine::SceneObject& segment = world->CreateObject("Segment");
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(pool.Spawn("Coin", &segment));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SpawnFromEmpty)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// With N out already, one more out and back: the steady cycle of a run.
void BM_SpawnDespawnWithManyOut(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    engine::Pool& pool = world.CreateObject("GlobalPool").AddComponent<engine::Pool>();
    pool.AddTemplate("Coin", Coin());
    engine::SceneObject& segment = world.CreateObject("Segment");
    for (int i = 0; i < n; ++i) pool.Spawn("Coin", &segment);
    for (auto _ : state) {
        engine::SceneObject* coin = pool.Spawn("Coin", &segment);
        pool.Despawn(*coin);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpawnDespawnWithManyOut)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
