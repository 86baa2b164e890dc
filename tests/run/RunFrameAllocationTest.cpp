#include <gtest/gtest.h>

#include "platform/levelgen/SegmentGenerator.h"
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
