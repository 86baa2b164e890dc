/*
 * Checks how run speed sets music intensity: with a top speed of 220 it is 0 at 165, 0.5 at 170, 1
 * at 175 and 2 at 220.
 */
#include <gtest/gtest.h>

#include "run/RunMusic.h"

TEST(RunMusicTest, IntensityFollowsTheRunSpeed) {
    struct Case {
        float speed, expected;
    };
    // The speed ramp runs from 110 to 220.
    const Case cases[] = {{110.f, 0.f}, {165.f, 0.f}, {170.f, 0.5f}, {175.f, 1.f},
                          {219.f, 1.f}, {219.6f, 2.f}, {220.f, 2.f}};
    const Tarnwick::RunMusic music;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_FLOAT_EQ(music.IntensityAt(c.speed, 220.f), c.expected);
    }
}
