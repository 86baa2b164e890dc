/*
 * Checks how swipes become runner commands, first by handing directions straight to OnDragged,
 * then by playing pointer samples through the whole rig. In the played gestures a
 * PotentiallySwiped handler empties the runner's flags at each event, so a second request within
 * one gesture would show as an extra entry.
 */
#include <gtest/gtest.h>

#include "input/ActiveGesture.h"
#include "input/InputTestRig.h"

namespace {

using inputtest::Rig;
using inputtest::Sample;

TEST(SwipeControllerTest, DirectionsFavourLaneChanges) {
    struct Case {
        const char* name;
        engine::Vec2 direction;
        const char* command;
    };
    // A lane change is expected when the horizontal part is beyond 0.5 either way, that is, less
    // than 60 degrees from the horizontal. At 45 degrees it is 0.707, so sideways wins; at exactly
    // 60 it is 0.5, so up or down wins. 0.5 is exact in a float, so those two cases sit right on
    // the limit.
    const Case cases[] = {
        {"left", {-1, 0}, "L"},
        {"right", {1, 0}, "R"},
        {"up", {0, 1}, "U"},
        {"down", {0, -1}, "D"},
        {"45 degrees up and left is left", {-0.70710677f, 0.70710677f}, "L"},
        {"45 degrees down and right is right", {0.70710677f, -0.70710677f}, "R"},
        {"a horizontal part of exactly 0.5 is up", {0.5f, 0.8660254f}, "U"},
        {"a horizontal part of exactly -0.5 is down", {-0.5f, -0.8660254f}, "D"},
        {"just past 0.5 is a lane change", {0.5001f, 0.8659f}, "R"},
        {"no direction asks nothing", {0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, since no release follows here that could reset DidSwipe.
        Rig rig(true);
        SwipeInput input;
        input.SwipeDirection = c.direction;
        rig.swipes->OnDragged(input);
        EXPECT_EQ(rig.TakeCommands(), c.command);
        // The std::string makes this a comparison of text; two bare const char pointers would be
        // compared by address.
        EXPECT_EQ(rig.swipes->DidSwipe, std::string(c.command) != "");
    }
}

TEST(SwipeControllerTest, OneRequestPerGestureAndReleasesReArm) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        std::vector<std::string> requests;  // commands seen after each qualifying sample
    };
    // A move from 270 to 200, 70 units, is enough to ask for L. In the second case the finger has
    // gone only 10 before the release sample brings the other 110.
    const Case cases[] = {
        {"a long swipe asks once",
         {{0.0, "pointer_down", 0, 270, 480},
          {0.05, "pointer_move", 0, 200, 480},
          {0.1, "pointer_move", 0, 150, 480},
          {0.15, "pointer_move", 0, 150, 600},  // turns upward: still the same gesture
          {0.2, "pointer_move", 0, 150, 700},
          {0.25, "pointer_up", 0, 150, 700}},
         {"L"}},
        {"qualifying only with the release sample asks nothing",
         {{0.0, "pointer_down", 0, 270, 480}, {0.05, "pointer_move", 0, 260, 480}, {0.1, "pointer_up", 0, 150, 480}},
         {}},
        {"a tap asks nothing", {{0.0, "pointer_down", 0, 270, 480}, {0.1, "pointer_up", 0, 270, 480}}, {}},
        {"after one finger lifts, the finger still down may ask once more",
         {{0.0, "pointer_down", 0, 270, 480},
          {0.02, "pointer_down", 1, 100, 100},
          {0.05, "pointer_move", 0, 200, 480},
          {0.1, "pointer_up", 0, 200, 480},
          {0.12, "pointer_move", 1, 100, 110},  // starts finger 1's gesture here
          {0.15, "pointer_move", 1, 200, 110},
          {0.2, "pointer_up", 1, 200, 110}},
         {"L", "R"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(true);
        std::vector<std::string> requests;
        // Subscribed after the swipe commands, so it sees each request as it is made.
        auto sub = rig.gestures->PotentiallySwiped.Subscribe([&](const SwipeInput&) {
            if (std::string cmd = rig.TakeCommands(); !cmd.empty()) requests.push_back(cmd);
        });
        ASSERT_TRUE(rig.Play(c.samples));
        EXPECT_EQ(requests, c.requests);
        // A request made after the last PotentiallySwiped would still be in the flags and show up
        // here.
        EXPECT_EQ(rig.TakeCommands(), "");
        EXPECT_FALSE(rig.swipes->DidSwipe);
    }
}

TEST(SwipeControllerTest, SwitchedOffItHearsNothing) {
    Rig rig(true);
    rig.swipes->SetEnabled(false);
    ASSERT_TRUE(rig.Play({{0.0, "pointer_down", 0, 270, 480}, {0.05, "pointer_move", 0, 150, 480}, {0.1, "pointer_up", 0, 150, 480}}));
    EXPECT_EQ(rig.TakeCommands(), "");
    rig.swipes->SetEnabled(true);
    // The same swipe again in the same rig: now it must ask, which shows that the silence before
    // came from the switch and not from the samples.
    ASSERT_TRUE(rig.Play({{0.0, "pointer_down", 0, 270, 480}, {0.05, "pointer_move", 0, 150, 480}, {0.1, "pointer_up", 0, 150, 480}}));
    EXPECT_EQ(rig.TakeCommands(), "L");
}

}  // namespace
