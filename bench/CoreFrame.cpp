// One engine frame over many objects, and resuming many waiting routines.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace engine;

namespace {
// Times per-frame engine work with tiny components, so the cost measured is mostly the engine's
// and not the game's. Spin and Drift write to their owner's transform on every update, Waiter
// keeps a coroutine waiting for the next frame, and the Kind variants are found again through a
// base class or an interface. Each benchmark builds its own World outside the timed loop and then
// repeats one operation in it.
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
    // One frame goes by untimed, so the one-off work of a fresh world stays out of the figures.
    world.Frame(1.f / 60);
    for (auto _ : state) world.Frame(1.f / 60);
    // 1000 objects with two updating components each make 2000 updates per frame.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameThousandObjectsTwoComponents);

// Followed things move every frame and are asked where they are (cameras,
// the skyline, coins): a moved child of an unmoved parent, read alone.
static void BM_MovedChildPositionAndRotation(benchmark::State& state) {
    World world;
    auto& parent = world.CreateObject("rig");
    parent.SetPosition({3.f, 1.f, -40.f});
    parent.SetRotation(QuatFromEulerDegrees({0.f, 10.f, 0.f}));
    auto& child = world.CreateObject("camera", &parent);
    float z = 0.f;
    for (auto _ : state) {
        // z changes on each pass, so the child's position is new whenever it is read; a constant
        // would let an unchanged transform be measured instead.
        z += 0.5f;
        child.SetLocalPosition({0.f, 24.f, z});
        benchmark::DoNotOptimize(child.Position());
        benchmark::DoNotOptimize(child.Rotation());
    }
}
BENCHMARK(BM_MovedChildPositionAndRotation);

namespace {
// Not a Component itself, so finding it on an object takes a cross-cast from the component to an
// unrelated base.
struct Listener {
    virtual ~Listener() = default;
    virtual void Heard() = 0;
};
struct Part : Component {};
// N only makes the instantiations distinct types, so a lookup meets several concrete classes
// behind the same two bases.
template <int N>
struct Kind : Part, Listener {
    void Heard() override {}
};
}  // namespace

// Lookups by a base or an interface over objects of mixed component types,
// as segment builders and pickups make them.
static void BM_GetComponentByBase(benchmark::State& state) {
    World world;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 64; ++i) {
        auto& o = world.CreateObject("o");
        o.AddComponent<Spin>();
        o.AddComponent<Drift>();
        // The 64 objects split into 22 with Kind<0> and 21 each with Kind<1> and Kind<2>.
        if (i % 3 == 0) o.AddComponent<Kind<0>>();
        else if (i % 3 == 1) o.AddComponent<Kind<1>>();
        else o.AddComponent<Kind<2>>();
        objects.push_back(&o);
    }
    for (auto _ : state) {
        for (SceneObject* o : objects) {
            benchmark::DoNotOptimize(o->GetComponent<Listener>());
            benchmark::DoNotOptimize(o->GetComponent<Part>());
        }
    }
    // 64 objects with two lookups each give 128 per pass.
    state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(BM_GetComponentByBase);

static void BM_ResumeThousandRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("w").AddComponent<Waiter>();
    // Two untimed frames let OnStart launch the routines and bring them to their endless wait, so
    // the loop times resuming alone.
    world.Frame(1.f / 60);
    world.Frame(1.f / 60);
    for (auto _ : state) world.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResumeThousandRoutines);

BENCHMARK_MAIN();
