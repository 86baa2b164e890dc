/*
 * Runs tweens by stepping a World's clock and checks the values their setters wrote and the
 * callbacks they fired. Tweens are started through static calls that take no world, so tests that
 * run them create their World first. A started tween advances on its own as the world steps, even
 * when its handle is dropped, and writes into captured locals that must outlive it. Values sampled
 * midway are compared with a tolerance, while finished ones are expected to land on their end
 * value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"
#include "support/Frames.h"

using namespace engine;
using testsupport::StepFrames;
using testsupport::StepSeconds;

namespace {

// Values recorded by setters, so a test sees what each tween wrote when.
struct Probe {
    float a = 0.f, b = 0.f;
};

// Captures the value by reference, so it must live as long as the tween. With linear easing the
// expected value is plain proportion: a quarter of the duration gives a quarter of the way.
Tween Linear(float& value, float end, float duration) {
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
}

TEST(Tween, SequencePlacesAppendJoinPrependAndInsertOnOneTimeLine) {
    World world;
    Probe p;
    std::vector<std::string> calls;
    Tween seq = Tweens::Sequence();
    // a: 0.2 s appended; b joins a; an interval; a callback; then a 0.1 s
    // tween prepended, which pushes everything back by 0.1 s.
    seq.Append(Linear(p.a, 1.f, 0.2f))
        .Join(Linear(p.b, 2.f, 0.2f))
        .AppendInterval(0.1f)
        .AppendCallback([&] { calls.push_back("callback"); })
        .Prepend(Linear(p.a, -1.f, 0.1f))
        .Insert(0.f, Tweens::To([] { return 0.f; }, [&](float) {
                         // The setter runs on every update, so repeats are folded into one entry
                         // and the recorded list does not depend on the frame rate.
                         if (calls.empty() || calls.back() != "insert") calls.push_back("insert");
                     }, 1.f, 0.05f))
        .OnComplete([&] { calls.push_back("complete"); });
    // 0.1 prepended + 0.2 appended + 0.1 interval. The joined tween runs alongside the appended
    // one, and the inserted one fits inside the first 0.1 s, so neither adds length.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.4f);

    StepSeconds(world, 0.1f);  // the prepended tween ran alone: a from 0 to -1, b untouched
    EXPECT_NEAR(p.a, -1.f, 1e-4f);
    EXPECT_FLOAT_EQ(p.b, 0.f);
    StepSeconds(world, 0.1f);  // halfway through the joined pair: a from -1 toward 1, b toward 2
    // The appended tween reads its start value when its turn comes, not when it is made: from -1
    // to 1 the halfway value is 0. A start of 0 taken at creation would give 0.5 here.
    EXPECT_NEAR(p.a, 0.f, 0.02f);
    EXPECT_NEAR(p.b, 1.f, 0.02f);
    // The clock is now at 0.35 s, between the end of the pair at 0.3 and the callback at 0.4.
    StepSeconds(world, 0.15f);  // in the interval
    EXPECT_FLOAT_EQ(p.a, 1.f);
    EXPECT_FLOAT_EQ(p.b, 2.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"insert"}));
    // The callback sits at the very end of the sequence, and it must still fire, ahead of the
    // completion.
    StepSeconds(world, 0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"insert", "callback", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST(Tween, LoopsRestartOrYoyoAndEndWhereTheirLastLoopEnds) {
    struct Case {
        LoopType type;
        int loops;
        float atHalfOfSecondLoop;
        float atEnd;
    };
    // Halfway through the second loop both types read 5, one going up and the other coming down,
    // so the end value is what separates them: an even number of yoyo loops finishes back at 0, an
    // odd number at 10.
    const Case cases[] = {{LoopType::Restart, 2, 5.f, 10.f}, {LoopType::Yoyo, 2, 5.f, 0.f}, {LoopType::Yoyo, 3, 5.f, 10.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        World world;
        float v = 0.f;
        int completes = 0;
        Linear(v, 10.f, 1.f).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
        StepSeconds(world, 1.5f);
        EXPECT_NEAR(v, c.atHalfOfSecondLoop, 0.2f);
        // Steps through whatever remains plus a small margin; for three loops that is 1.55 s.
        StepSeconds(world, static_cast<float>(c.loops) - 1.5f + 0.05f);
        EXPECT_FLOAT_EQ(v, c.atEnd);
        // Completion belongs to the whole run and does not fire once per loop.
        EXPECT_EQ(completes, 1);
    }
}

TEST(Tween, RealTimeTweensRunWhilePausedAndGameTimeTweensWait) {
    World world;
    float game = 0.f, real = 0.f;
    Linear(game, 1.f, 0.5f);
    Linear(real, 1.f, 0.5f).SetRealTime();
    // A scale of 0 stops game time while real time goes on.
    world.GetTime().timeScale = 0.f;
    StepSeconds(world, 0.6f);
    EXPECT_FLOAT_EQ(game, 0.f);
    EXPECT_FLOAT_EQ(real, 1.f);
    world.GetTime().timeScale = 1.f;
    // The waiting tween needs its full 0.5 s from here, since none of the paused time counted for
    // it.
    StepSeconds(world, 0.6f);
    EXPECT_FLOAT_EQ(game, 1.f);
}

TEST(Tween, KillWithOrWithoutCompletingAndSequencesKillTheirChildren) {
    World world;
    float a = 0.f, b = 0.f;
    int completeA = 0, killA = 0, completeB = 0, killB = 0;
    Tween ta = Linear(a, 1.f, 1.f).OnComplete([&] { ++completeA; }).OnKill([&] { ++killA; });
    Tween tb = Linear(b, 1.f, 1.f).OnComplete([&] { ++completeB; }).OnKill([&] { ++killB; });
    StepSeconds(world, 0.25f);
    ta.Kill();
    // Killing with true jumps to the end value and fires both OnComplete and OnKill. The plain
    // kill above leaves the value where it was and fires OnKill alone.
    tb.Kill(true);
    EXPECT_NEAR(a, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(b, 1.f);
    EXPECT_EQ(completeA, 0);
    EXPECT_EQ(killA, 1);
    EXPECT_EQ(completeB, 1);
    EXPECT_EQ(killB, 1);
    EXPECT_FALSE(ta.IsActive());
    ta.Kill();  // a dead handle is harmless
    StepSeconds(world, 1.f);
    EXPECT_NEAR(a, 0.25f, 0.02f);

    float c = 0.f;
    Tween child = Linear(c, 1.f, 1.f);
    // Once appended, the child is driven by the sequence and dies with it, although its own handle
    // is still held here.
    Tween seq = Tweens::Sequence().Append(child);
    StepSeconds(world, 0.5f);
    seq.Kill();
    EXPECT_FALSE(child.IsActive());
    StepSeconds(world, 1.f);
    EXPECT_NEAR(c, 0.5f, 0.02f);
    EXPECT_EQ(TweenSystem::Of(world).PlayingCount(), 0u);
}

TEST(Tween, DestroyingTheTargetOfARunningOrKilledTweenIsSafe) {
    World world;
    SceneObject* obj = &world.CreateObject("Button");
    int callbacks = 0;
    Tween running = Tweens::Scale(*obj, Vec3(2.f), 1.f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Tween seq = Tweens::Sequence().Append(Tweens::Rotate(*obj, {0.f, 0.f, 90.f}, 1.f)).SetTarget(*obj);
    Tween killed = Tweens::PunchScale(*obj, Vec3(0.2f), 0.5f);
    StepSeconds(world, 0.2f);
    // Killed but not yet swept by a frame when its target goes away, which is a different state
    // from the two that are still running.
    killed.Kill();
    world.Destroy(*obj);
    StepFrames(world, 120);  // would write through a dangling pointer if anything still ran
    // The counter is shared by OnComplete and OnKill, so zero means that losing the target ends a
    // tween without firing either.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(running.IsActive());
    EXPECT_FALSE(seq.IsActive());
}

TEST(Tween, PunchScaleSwingsOutAndReturnsToItsStart) {
    World world;
    SceneObject& obj = world.CreateObject("Button");
    float largest = 1.f;
    Tweens::PunchScale(obj, Vec3(0.2f), 0.5f, 1, 0.5f).OnUpdate([&] { largest = std::max(largest, obj.LocalScale().x); });
    StepSeconds(world, 0.6f);
    EXPECT_GT(largest, 1.05f);
    EXPECT_LE(largest, 1.2f);
    // Equality is exact: any leftover would add up over repeated presses.
    EXPECT_EQ(obj.LocalScale(), Vec3(1.f));
}

TEST(Tween, EasesStartAtZeroAndEndAtOne) {
    // Relies on the eases being numbered from 0 without gaps and on Count coming last.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_FLOAT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.f), 1.f);
        // Guards against a curve that ends elsewhere and only snaps to 1 on the last step.
        EXPECT_NEAR(Evaluate(e, 0.999f), 1.f, 0.05f);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f);  // overshoots
    EXPECT_LT(Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
}

TEST(Tween, PlayingTweensAllocateNothingPerFrame) {
    World world;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = world.CreateObject("o");
        // Endless loops keep these tweens playing for the whole measurement.
        Tweens::Scale(o, Vec3(2.f), 100.f).SetLoops(-1, LoopType::Yoyo);
        Tweens::Sequence()
            .Append(Tweens::Rotate(o, {0.f, 0.f, 30.f}, 0.3f))
            .AppendCallback([] {})
            .Append(Tweens::PunchScale(o, Vec3(0.1f), 0.2f))
            .SetLoops(-1);
    }
    // The warm-up lets buffers reach their working size first. One pass of the sequence lasts 0.5
    // s, so at 60 frames a second the 120 counted frames take in several restarts and callbacks
    // too.
    StepFrames(world, 30);
    testsupport::AllocationCounter counter;
    StepFrames(world, 120);
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
