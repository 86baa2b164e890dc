/*
 * Drives coroutines, wall-clock tasks and timers through a World by stepping its frames by hand,
 * and checks how far each has got. The small coroutines at the top report progress through
 * references to the test's locals, so those locals have to stay alive as long as the routine may
 * run. A routine ends when its owning component is disabled, a task lives on until the owner is
 * destroyed, and global routines have no owner.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/Frames.h"

using namespace engine;
using testsupport::StepFrames;

namespace {
struct Host : Component {};

// Has no end of its own. It runs to the first wait inside the start call, so the counter is 1
// before any frame has run and grows by one per frame after that.
Routine Count(int& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame{};
    }
}

Routine AfterGameSeconds(float s, bool& done) {
    co_await Seconds{s};
    done = true;
}

Routine AfterRealSeconds(float s, bool& done) {
    co_await RealSeconds{s};
    done = true;
}

Routine AfterWallClock(float s, bool& done, CancelToken token = {}) {
    co_await WallClock{s, token};
    done = true;
}

Routine Child(int& steps) {
    ++steps;
    co_await NextFrame{};
    ++steps;
}

Routine Parent(int& steps, bool& after) {
    co_await Child(steps);
    after = true;
}
}  // namespace

// At time scale 0 game-time waits stand still; real and wall-clock waits go on.
TEST(Routines, WaitsAgainstTimeScaleZero) {
    World world;
    auto& host = world.CreateObject("host").AddComponent<Host>();
    bool game = false, real = false, wall = false;
    host.StartRoutine(AfterGameSeconds(0.5f, game));
    host.StartRoutine(AfterRealSeconds(0.5f, real));
    host.StartTask(AfterWallClock(0.5f, wall));
    Time::SetTimeScale(0.f);
    StepFrames(world, 40);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    EXPECT_TRUE(wall);
    Time::SetTimeScale(1.f);
    // The game wait begins to count only here: 29 frames are about 0.483 s, and the 30th brings it
    // to 0.5 s. Had the 40 frozen frames counted, it would be over already.
    StepFrames(world, 29);
    EXPECT_FALSE(game);
    StepFrames(world, 1);
    EXPECT_TRUE(game) << "0.5 s of game time is 30 frames at 60 fps";
}

TEST(Routines, NeverResumeInTheFrameTheyStartedAndStopWithTheirOwner) {
    World world;
    auto& obj = world.CreateObject("host");
    auto& host = obj.AddComponent<Host>();
    int counter = 0;
    host.StartRoutine(Count(counter));
    EXPECT_EQ(counter, 1) << "runs to its first wait at once";
    world.Frame(1.f / 60);
    EXPECT_EQ(counter, 2);

    obj.SetActive(false);
    StepFrames(world, 3);
    EXPECT_EQ(counter, 2) << "disabling the owner stops its routines";
    obj.SetActive(true);
    StepFrames(world, 3);
    EXPECT_EQ(counter, 2) << "and they do not come back";
    EXPECT_EQ(world.RoutineCount(), 0u);

    // Started from inside a frame's update, the first wait lasts into the next frame.
    struct Starter : Component {
        int* counter;
        void OnStart() override { StartRoutine(Count(*counter)); }
    };
    int inFrame = 0;
    // The pointer is set after AddComponent returns, so OnStart has to run in the next frame and
    // not during the add.
    world.CreateObject("starter").AddComponent<Starter>().counter = &inFrame;
    world.Frame(1.f / 60);
    EXPECT_EQ(inFrame, 1);
    world.Frame(1.f / 60);
    EXPECT_EQ(inFrame, 2);
}

TEST(Routines, TasksSurviveDisableButNotDestroy) {
    World world;
    auto& obj = world.CreateObject("host");
    auto& host = obj.AddComponent<Host>();
    bool done = false;
    host.StartTask(AfterWallClock(0.2f, done));
    obj.SetActive(false);
    StepFrames(world, 15);
    EXPECT_TRUE(done);

    bool never = false;
    auto& obj2 = world.CreateObject("host2");
    obj2.AddComponent<Host>().StartTask(AfterWallClock(0.2f, never));
    world.Destroy(obj2);
    StepFrames(world, 30);
    EXPECT_FALSE(never);
}

TEST(Routines, ChildRoutineRunsToItsEndBeforeTheParentGoesOn) {
    World world;
    int steps = 0;
    bool after = false;
    world.StartGlobalRoutine(Parent(steps, after));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(after);
    // One frame both ends the child and carries the parent on; the hand-over costs no extra frame.
    world.Frame(1.f / 60);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(after);
}

TEST(Routines, CancelledWallClockWaitNeverResumes) {
    World world;
    CancelSource source;
    bool done = false;
    world.StartGlobalRoutine(AfterWallClock(0.1f, done, source.Token()));
    source.Cancel();
    StepFrames(world, 20);
    EXPECT_FALSE(done);
    // The cancelled routine is dropped, not left waiting for good.
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST(Timers, RunInDeadlineOrderAndHonourCancellation) {
    World world;
    std::vector<int> order;
    CancelSource source;
    world.Timers().After(0.3f, [&] { order.push_back(3); });
    world.Timers().After(0.1f, [&] { order.push_back(1); });
    // Shares its 0.2 s deadline with the next timer, so Cancel has to pick by id and leave the
    // other one in place.
    auto id = world.Timers().After(0.2f, [&] { order.push_back(99); });
    world.Timers().After(0.2f, [&] { order.push_back(2); });
    world.Timers().After(0.25f, [&] { order.push_back(98); }, source.Token());
    world.Timers().Cancel(id);
    source.Cancel();
    Time::SetTimeScale(0.f);  // wall clock ignores the time scale
    StepFrames(world, 30);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(world.Timers().Pending(), 0u);
}

TEST(Routines, AnErrorInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
    World world;
    LogCapture log;
    int counter = 0;
    // The lambda captures nothing on purpose: captures live in the closure object, which is gone
    // after this statement, while the coroutine still runs.
    world.StartGlobalRoutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }());
    world.StartGlobalRoutine(Count(counter));
    StepFrames(world, 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);
    // One step at the start plus three frames. The throwing routine was started first, so an error
    // that broke off the pass would leave this lower.
    EXPECT_EQ(counter, 4);
}
