// Gesture processing of a 120 Hz touch stream with five fingers. After the
// presses nothing may allocate: each benchmark reports the allocations per
// sample it saw ("allocs/sample", expected 0). The gesture map allocates one
// node per press, which is outside the measured loops.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "input/GestureController.h"
#include "input/PointerInputComposite.h"
#include "input/PointerInputManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace {
// Measures gesture handling twice: from queued device events through whole world frames, and by
// calling the recogniser directly. The replaced global allocation operators count into this one
// counter. Each benchmark presses its fingers first, then reads the counter, feeds in moves, and
// divides the counter's growth by the number of moves. The order matters, since a press made after
// that reading would show up as an allocation of the stream.
std::size_t g_Allocations = 0;

// A zero size is raised to one because malloc(0) may return null, which would be mistaken for
// running out of memory; operator new has to return a non-null pointer or throw.
void* Allocate(std::size_t size) {
    ++g_Allocations;
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// All the storage comes from malloc, so each form of delete has to end in free. The sized forms
// ignore the size, which free does not need.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::DeviceEvent;
using engine::DeviceKind;
using engine::Vec2;

constexpr int kFingers = 5;
constexpr float kFrame = 1.f / 60.f;

Vec2 FingerAt(int finger, int sample) {
    // Small circles: every sample moves, the gestures never end.
    const float a = static_cast<float>(sample) * 0.3f;
    // Centres are 80 apart and the radius is 20, so the fingers' circles never meet: finger 0
    // covers x 80 to 120, finger 1 covers 160 to 200, and finger 4 reaches 440, inside the 540
    // wide screen.
    return {100.f + 80.f * static_cast<float>(finger) + 20.f * std::cos(a), 400.f + 20.f * std::sin(a)};
}

// The whole path: input system, pointer actions, manager, recogniser.
void BM_TouchStreamThroughActions(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Application::SetScreenSize(540, 960);
    PointerInputComposite::Register();
    engine::World world;
    auto& obj = world.CreateObject("GestureManager");
    // Kept inactive until the pointer kinds and the recogniser's manager are set, so that neither
    // component becomes active half configured.
    obj.SetActive(false);
    auto& manager = obj.AddComponent<PointerInputManager>();
    manager.m_UseMouse = manager.m_UsePen = manager.m_UseTouch = true;
    auto& gestures = obj.AddComponent<GestureController>();
    gestures.inputManager = manager;
    obj.SetActive(true);
    engine::InputSystem& input = engine::InputSystem::Of(world);

    double t = 0.0;
    int sample = 0;
    for (int f = 0; f < kFingers; ++f)
        input.Queue(DeviceEvent::Pointer(DeviceEvent::Type::PointerDown, DeviceKind::Touchscreen, t, f, FingerAt(f, 0)));
    world.Frame(kFrame);

    std::size_t samples = 0;
    const std::size_t before = g_Allocations;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {  // two 120 Hz samples per 60 Hz frame
            ++sample;
            // Two steps of 1/120 s add up to one kFrame, so event times advance in pace with the
            // world. The five fingers of a sample share one time.
            t += 1.0 / 120.0;
            for (int f = 0; f < kFingers; ++f) {
                input.Queue(DeviceEvent::Pointer(DeviceEvent::Type::PointerMove, DeviceKind::Touchscreen, t, f,
                                                 FingerAt(f, sample)));
                ++samples;
            }
        }
        world.Frame(kFrame);
    }
    // A frame feeds 2 x 5 = 10 samples, so 10 allocations a frame would read as 1. The fallback
    // divisor prevents a division by zero when no sample was taken.
    state.counters["allocs/sample"] =
        static_cast<double>(g_Allocations - before) / static_cast<double>(samples ? samples : 1);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_TouchStreamThroughActions);

// The recogniser alone, with five tracked gestures.
void BM_RecogniserFiveGestures(benchmark::State& state) {
    engine::Application::SetScreenSize(540, 960);
    engine::World world;
    auto& gestures = world.CreateObject("Gestures").AddComponent<GestureController>();
    engine::Subscription sub = gestures.PotentiallySwiped.Subscribe([](const SwipeInput& s) { benchmark::DoNotOptimize(s); });
    PointerInput input;
    // One input value is reused for presses and drags. Contact stays true throughout, and only the
    // id and position change.
    input.Contact = true;
    for (int f = 0; f < kFingers; ++f) {
        input.InputId = f;
        input.Position = FingerAt(f, 0);
        gestures.OnPressed(input, 0.0);
    }
    double t = 0.0;
    int sample = 0;
    std::size_t samples = 0;
    const std::size_t before = g_Allocations;
    for (auto _ : state) {
        ++sample;
        t += 1.0 / 120.0;
        for (int f = 0; f < kFingers; ++f) {
            input.InputId = f;
            input.Position = FingerAt(f, sample);
            gestures.OnDragged(input, t);
            ++samples;
        }
    }
    state.counters["allocs/sample"] =
        static_cast<double>(g_Allocations - before) / static_cast<double>(samples ? samples : 1);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_RecogniserFiveGestures);

}  // namespace

BENCHMARK_MAIN();
