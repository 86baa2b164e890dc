#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/RunFixture.h"

namespace {

struct BackgroundTest : testsupport::RunFixture {
    engine::SceneObject& Background() { return *world.FindObject("Background"); }
    float Lead() { return Background().Position().z - RunnerObject().Position().z; }
};

// The skyline keeps its distance ahead of the runner as it runs and across
// an origin shift (which moves it with the world, so it must not move twice).
TEST_F(BackgroundTest, StaysAheadOfTheRunnerThroughRunningAndOriginShifts) {
    const engine::Vec3 start = Background().Position();
    StartRun();
    StepSeconds(2.f);
    ASSERT_GT(RunnerObject().Position().z, 100.f);
    EXPECT_NEAR(Lead(), 900.f, 1e-3f);

    auto* generator = engine::SegmentGenerator::Current.Get();
    ASSERT_NE(generator, nullptr);
    generator->ShiftOrigin({0.f, 0.f, 160.f});
    EXPECT_NEAR(Lead(), 900.f, 1e-3f) << "right after the shift";
    Step(1);
    EXPECT_NEAR(Lead(), 900.f, 1e-3f);
    EXPECT_EQ(Background().Position().x, start.x);
    EXPECT_EQ(Background().Position().y, start.y);
}

}  // namespace
