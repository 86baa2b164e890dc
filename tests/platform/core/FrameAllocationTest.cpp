/*
 * Checks that a World's frames allocate nothing once warm, and that Random keeps to its ranges and
 * repeats for a seed. Small components supply the load by turning, moving, waiting in an endless
 * routine and starting short ones. The order matters: step the warm-up frames first, then make the
 * AllocationCounter, then step the measured frames and read its count.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "support/AllocationCounter.h"
#include "support/Frames.h"

using namespace engine;

namespace {
struct Spinner : Component {
    float angle = 0.f;
    void OnUpdate() override {
        angle += Time::DeltaTime();
        Owner().SetLocalRotation(QuatFromEulerDegrees({0.f, angle, 0.f}));
    }
};
struct Mover : Component {
    void OnUpdate() override { Owner().Translate({0.f, 0.f, Time::DeltaTime()}); }
    void OnLateUpdate() override { (void)Owner().Position(); }
};
// The routine never ends, so it keeps one frame and switches between waiting for time and waiting
// for a frame.
struct Waiter : Component {
    int resumes = 0;
    void OnStart() override { StartRoutine(Loop()); }
    Routine Loop() {
        for (;;) {
            co_await Seconds{0.05f};
            ++resumes;
            co_await NextFrame{};
        }
    }
};
// Starts a short routine every few frames, as a stumble or a shake fading out does.
struct Pulser : Component {
    int ended = 0;
    void OnUpdate() override {
        // Frames divisible by 3 alternate between odd and even: frame 3 starts a short pulse,
        // frame 6 one that also waits 0.02 seconds.
        if (Time::FrameCount() % 3 == 0) StartRoutine(Pulse(Time::FrameCount() % 2 == 0));
    }
    Routine Pulse(bool twice) {
        co_await NextFrame{};
        if (twice) co_await Seconds{0.02f};
        ++ended;
    }
};
}  // namespace

TEST(FrameAllocation, SteadyStateFrameAllocatesNothing) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        auto& o = world.CreateObject("obj");
        o.AddComponent<Spinner>();
        o.AddComponent<Mover>();
        if (i % 10 == 0) o.AddComponent<Waiter>();
    }
    int hookRuns = 0;
    world.AddHook(FrameStage::LateUpdate, [&hookRuns] { ++hookRuns; });
    testsupport::StepFrames(world, 10);  // warm up: starts, first routine frames

    testsupport::AllocationCounter counter;
    testsupport::StepFrames(world, 120);
    EXPECT_EQ(counter.Count(), 0u);
    // The hook also ran in the warm-up: 10 + 120 frames.
    EXPECT_EQ(hookRuns, 130);
}

// A routine started in play takes the frame of one that ended.
TEST(FrameAllocation, RoutinesStartedInPlayAllocateNothing) {
    World world;
    auto& pulser = world.CreateObject("pulser").AddComponent<Pulser>();
    testsupport::StepFrames(world, 12);  // the first frames are made
    const int before = pulser.ended;
    testsupport::AllocationCounter counter;
    testsupport::StepFrames(world, 300);
    EXPECT_EQ(counter.Count(), 0u);
    // 300 frames hold 100 multiples of 3. The bound of 95 leaves room for pulses still waiting
    // when the count is read.
    EXPECT_GE(pulser.ended - before, 95) << "every routine ran to its end";
}

// The integer range leaves out its upper end, while the float range may reach it. Each of the
// three values is expected about 1000 times in 3000 draws, so 800 is a loose bound.
TEST(RandomTest, RangesAndDeterminism) {
    Random::Seed(42);
    int seen[3] = {};
    for (int i = 0; i < 3000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
        const float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";

    Random::Seed(7);
    const int a = Random::Range(0, 1000000);
    const float b = Random::Value();
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}
