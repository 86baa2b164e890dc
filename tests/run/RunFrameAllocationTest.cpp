#include <gtest/gtest.h>

#include "character/CarryItems.h"
#include "platform/core/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/pool/Pool.h"
#include "run/RunFixture.h"
#include "support/AllocationCounter.h"

namespace {
struct RunFrameAllocation : testsupport::RunFixture {};
}  // namespace

// A running frame allocates nothing, origin shifts and lane changes (with
// their whoosh) included. Frames that build a segment allocate its objects,
// and frames that remove one may grow free lists; only those may allocate.
TEST_F(RunFrameAllocation, SteadyStateRunFramesAllocateNothing) {
    StartRun();
    StepSeconds(2.f);
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    int quietFrames = 0, spawnFrames = 0, laneChanges = 0;
    for (int i = 0; i < 1200; ++i) {
        const int builtBefore = generator->SegmentsBuilt();
        const int removedBefore = generator->SegmentsRemoved();
        // Back and forth across all three lanes, a change every half second.
        if (i % 30 == 0) {
            const bool left = (i / 30) % 4 < 2;
            Runner().MoveLeft = left;
            Runner().MoveRight = !left;
        }
        const Tarnwick::SIDE sideBefore = Runner().m_Side;
        std::size_t allocations = 0;
        {
            testsupport::AllocationCounter counter;
            world.Frame(dt);
            allocations = counter.Count();
        }
        if (generator->SegmentsBuilt() != builtBefore || generator->SegmentsRemoved() != removedBefore) {
            ++spawnFrames;
            continue;
        }
        if (Runner().m_Side != sideBefore) ++laneChanges;
        EXPECT_EQ(allocations, 0u) << "frame " << i << (Runner().m_Side != sideBefore ? " (lane change)" : "");
        ++quietFrames;
    }
    EXPECT_GT(laneChanges, 20);
    EXPECT_GT(quietFrames, 1000);
    EXPECT_GT(generator->TotalShift(), 0.f) << "the window crossed an origin shift";
    EXPECT_GT(spawnFrames, 0);
}

// Running with contacts on every frame (a low trigger strip along the lane
// that the contact pass classifies and lets go), the magnet, the multiplier,
// the sneakers and the hoverboard on, then a jetpack flight with its coins in
// the sky: still
// nothing is allocated outside the frames that build or remove segments.
TEST_F(RunFrameAllocation, ContactsAndPowerUpsAllocateNothing) {
    StartRun();
    auto& strip = world.CreateObject("Low Strip");
    strip.SetLayer(engine::Layers::Obstacle);
    strip.SetPosition(RunnerObject().Position() + engine::Vec3(0.f, 1.2f, 2000.f));
    auto& box = strip.AddComponent<engine::BoxCollider>();
    box.size = {14.f, 2.4f, 4000.f};
    box.isTrigger = true;
    auto& carrier = *Tarnwick::CarryItems::Get;
    carrier.CarryMagnet();
    carrier.CarryX2_Multiple();
    carrier.CarrySneaker();
    carrier.CarryHoverBoard();
    StepSeconds(1.f);
    auto* generator = engine::SegmentGenerator::Current.Get();
    int quietFrames = 0;
    auto measure = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const int builtBefore = generator->SegmentsBuilt();
            const int removedBefore = generator->SegmentsRemoved();
            std::size_t allocations = 0;
            {
                testsupport::AllocationCounter counter;
                world.Frame(dt);
                allocations = counter.Count();
            }
            if (generator->SegmentsBuilt() != builtBefore || generator->SegmentsRemoved() != removedBefore) continue;
            EXPECT_EQ(allocations, 0u) << "frame " << i;
            ++quietFrames;
        }
    };
    measure(240);
    EXPECT_EQ(Runner().StumbleCount(), 0);
    EXPECT_FALSE(Runner().isDead);
    EXPECT_EQ(Runner().hitY, Tarnwick::HitY::Low) << "the strip was met and let go every frame";
    // A pooled coin's first spawn runs its creation hooks, which allocate;
    // the flight lays coins from the pool outside segment frames, so every
    // parked coin is put to its first use before the flight is measured.
    engine::Pool* pool = engine::Pool::Find("GlobalPool");
    ASSERT_NE(pool, nullptr);
    std::vector<engine::SceneObject*> coins;
    while (pool->ParkedCount("Coin") > 0) coins.push_back(pool->Spawn("Coin"));
    for (engine::SceneObject* coin : coins) pool->Despawn(*coin);
    // The HUD's coin row builds a digit the first time the count needs one;
    // the flight collects enough coins to need more, so the row is grown first.
    Game().OnCoinsChanged.Invoke(99999);
    Game().OnCoinsChanged.Invoke(Game().CoinGameplay);
    // Power-ups taken again after warm-up start without allocating, and the
    // flight is measured from its first frame.
    {
        testsupport::AllocationCounter counter;
        carrier.CarryMagnet();
        carrier.CarryJetPack();
        EXPECT_EQ(counter.Count(), 0u) << "starting power-ups";
    }
    measure(600);
    EXPECT_TRUE(Runner()._haveJet);
    EXPECT_TRUE(Runner()._haveMagnet);
    EXPECT_GT(quietFrames, 700);
}

// A stumble in the middle of a run: the contact pause, the flash, the camera's
// shake and its fading out start routines and timers; once one stumble has
// played out, the next allocates nothing (outside the frames that build or
// remove segments).
TEST_F(RunFrameAllocation, StumblesAllocateNothing) {
    StartRun();
    // A runner that meets nothing, so only the stumbles made here happen.
    Runner().controller()->collisionMask = 0;
    Runner().CollideMask = 0;
    Runner().UseGravity = false;
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    int measured = 0;
    for (int stumble = 0; stumble < 4; ++stumble) {
        Runner().stumbleTime = 2.f;  // not stunned: a stumble, not a crash
        std::size_t allocations = 0;
        {
            testsupport::AllocationCounter counter;
            Runner().Stumble();
            allocations = counter.Count();
        }
        if (stumble > 0) {
            EXPECT_EQ(allocations, 0u) << "stumble " << stumble;
        }
        for (int i = 0; i < 120; ++i) {  // the pause, the flash and the shake play out
            const int builtBefore = generator->SegmentsBuilt();
            const int removedBefore = generator->SegmentsRemoved();
            allocations = 0;
            {
                testsupport::AllocationCounter counter;
                world.Frame(dt);
                allocations = counter.Count();
            }
            if (stumble == 0 || generator->SegmentsBuilt() != builtBefore || generator->SegmentsRemoved() != removedBefore)
                continue;
            EXPECT_EQ(allocations, 0u) << "stumble " << stumble << ", frame " << i;
            ++measured;
        }
    }
    EXPECT_EQ(Runner().StumbleCount(), 4) << "every stumble counted";
    EXPECT_FALSE(Runner().isDead) << "none was fatal";
    EXPECT_GT(measured, 300);
}

// Swipes in a run, as a finger makes them: down, a move past the recogniser's
// distance, the rest of the way and up, through the input system, the
// interface's hit tests, the gesture recogniser and the swipe controller.
// After a few to warm up, no frame of a swipe allocates (outside the frames
// that build or remove segments).
TEST_F(RunFrameAllocation, SwipesAllocateNothing) {
    StartRun();
    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    const float w = static_cast<float>(engine::Application::ScreenWidth());
    const float h = static_cast<float>(engine::Application::ScreenHeight());
    const engine::Vec2 start{w * 0.5f, h * 0.4f};
    const engine::Vec2 moves[] = {{-140.f, 0.f}, {140.f, 0.f}, {0.f, 140.f}, {140.f, 0.f}, {-140.f, 0.f}, {0.f, -140.f}};
    auto send = [&](engine::DeviceEvent::Type type, engine::Vec2 at) {
        engine::DeviceEvent e = engine::DeviceEvent::Pointer(type, engine::DeviceKind::Touchscreen,
                                                             world.GetTime().realTime, 0, at);
        e.pressure = type == engine::DeviceEvent::Type::PointerUp ? 0.f : 1.f;
        engine::InputSystem::Of(world).Queue(e);
    };
    int measured = 0, swipes = 0, laneChanges = 0;
    auto frame = [&](bool measure) {
        const Tarnwick::SIDE sideBefore = Runner().m_Side;
        const int builtBefore = generator->SegmentsBuilt();
        const int removedBefore = generator->SegmentsRemoved();
        std::size_t allocations = 0;
        {
            testsupport::AllocationCounter counter;
            world.Frame(dt);
            allocations = counter.Count();
        }
        if (Runner().m_Side != sideBefore) ++laneChanges;
        if (!measure || generator->SegmentsBuilt() != builtBefore || generator->SegmentsRemoved() != removedBefore)
            return;
        EXPECT_EQ(allocations, 0u) << "swipe " << swipes;
        ++measured;
    };
    for (int i = 0; i < 36; ++i) {
        const bool measure = i >= 6;  // the first ones warm the paths up
        const engine::Vec2 delta = moves[i % 6];
        send(engine::DeviceEvent::Type::PointerDown, start);
        frame(measure);
        send(engine::DeviceEvent::Type::PointerMove, start + delta * 0.6f);
        frame(measure);
        send(engine::DeviceEvent::Type::PointerMove, start + delta);
        send(engine::DeviceEvent::Type::PointerUp, start + delta);
        frame(measure);
        ++swipes;
        for (int k = 0; k < 20; ++k) frame(measure);  // the move plays out
    }
    EXPECT_GT(measured, 600);
    EXPECT_GE(laneChanges, 20) << "the swipes reached the runner";
}

