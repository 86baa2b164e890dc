/*
 * Checks the shared run record: how distance turns into score, what a reset clears and announces,
 * and that a coin counts for two points.
 */
#include <gtest/gtest.h>

#include "run/GameStats.h"

using Tarnwick::GameStats;

TEST(GameStats, ScoreCountsOnlyNewWholeMeters) {
    GameStats::Setup();
    GameStats& s = GameStats::Instance();
    s.Reset();
    struct Step {
        float meters;
        int score;
    };
    // Rising adds the difference, falling (an origin shift before the
    // baseline moved) adds nothing and never lowers the score.
    const Step steps[] = {{0.f, 0}, {1.f, 1}, {4.f, 4}, {2.f, 4}, {4.f, 4}, {5.f, 5}, {5.f, 5}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.meters);
        s.meters = step.meters;
        // The rows share one record and build on each other. After 4, the fall to 2 leaves the
        // score's baseline at 4, so climbing back to 4 adds nothing; a baseline that followed the
        // fall would add 2 again and give 6.
        s.CalculateScore();
        EXPECT_EQ(s.score(), step.score);
    }
}

TEST(GameStats, ResetClearsTheRecordAndRaisesTheCoinEvent) {
    GameStats::Setup();
    GameStats& s = GameStats::Instance();
    int raised = 0;
    s.OnCoinsChanged = [&] { ++raised; };
    // Score, coins and track changes are made non-empty first, so the zeros expected below come
    // from the reset.
    s.meters = 12.f;
    s.CalculateScore();
    s.coinsSummerized.push_back({1, 2});
    s.trackChanges = 3;
    s.Reset();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(s.score(), 0);
    EXPECT_EQ(s.meters, 0.f);
    EXPECT_EQ(s.MetersLastUsedForScore(), 0.f);
    EXPECT_TRUE(s.coinsSummerized.empty());
    EXPECT_EQ(s.trackChanges, 0);

    EXPECT_EQ(&GameStats::Instance(), &s) << "the same record is reused across runs";
    GameStats::Setup();
    EXPECT_EQ(GameStats::Instance().score(), 0);
}

TEST(GameStats, CoinConversion) {
    EXPECT_EQ(GameStats::CoinToScoreConversion(0), 0);
    EXPECT_EQ(GameStats::CoinToScoreConversion(250), 500);
}
