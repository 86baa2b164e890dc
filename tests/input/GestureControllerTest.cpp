/*
 * Feeds pointer samples to the gesture recogniser and compares the events it raises, in order,
 * with an expected list. A press opens an entry in activeGestures, moves extend it and may
 * announce a potential swipe, and a release reports a tap or a swipe if one qualifies, then the
 * release itself, and removes the entry. The limits seen here are 0.2 s for a tap, and 54 pixels
 * within 0.5 s for a swipe. Some tests go through the script player, one calls the handlers
 * directly, and the last two check a gesture's own sums and the snapshots taken from it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "input/ActiveGesture.h"
#include "input/InputTestRig.h"
#include "platform/core/Log.h"
#include "platform/ui/UITextLabel.h"

namespace {

using inputtest::Rig;
using inputtest::Sample;

// A straight stroke of `pixels` along (dx, dy) in `steps` samples over `seconds`.
std::vector<Sample> Stroke(int id, float x, float y, float dx, float dy, float pixels, int steps, double seconds,
                           const char* device = "touch") {
    // The direction (dx, dy) must have length 1 for `pixels` to be the true distance. The release
    // has the same time and place as the last move, so it adds no travel, and it stands after that
    // move in the list.
    std::vector<Sample> s{{0.0, "pointer_down", id, x, y, device}};
    for (int k = 1; k <= steps; ++k) {
        const float d = pixels * static_cast<float>(k) / static_cast<float>(steps);
        s.push_back({seconds * k / steps, "pointer_move", id, x + dx * d, y + dy * d, device});
    }
    s.push_back({seconds, "pointer_up", id, x + dx * pixels, y + dy * pixels, device});
    return s;
}

TEST(GestureControllerTest, RecognisesTapsSwipesAndNeitherFromScriptedPointers) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        // The doubled-back stroke has travelled 60 pixels by its third move but is then only 20
        // from its start, and its 0.25 s is too long for a tap, so Released stands alone. The
        // second finger's 200 pixels, dragged while the first is down, count for nothing: its
        // press is recorded after the first lifts, and it ends as a tap.
        std::vector<std::string> expected;
    };
    // 540 pixels wide: a swipe needs 54 pixels. Ten steps of 8.1 pixels cross it on the seventh.
    const Case cases[] = {
        {"tap", {{0.0, "pointer_down", 0, 270, 480}, {0.15, "pointer_up", 0, 270, 480}}, {"Pressed:0", "Tapped", "Released"}},
        {"held too long for a tap",
         {{0.0, "pointer_down", 0, 270, 480}, {0.25, "pointer_up", 0, 270, 480}},
         {"Pressed:0", "Released"}},
        {"straight swipe of 15% of the width",
         Stroke(0, 270, 480, -1, 0, 81, 10, 0.3),
         {"Pressed:0", "Potential", "Potential", "Potential", "Potential", "Swiped", "Released"}},
        {"doubling back fails the sameness test",
         {{0.0, "pointer_down", 0, 270, 480},
          {0.05, "pointer_move", 0, 290, 480},
          {0.1, "pointer_move", 0, 310, 480},
          {0.15, "pointer_move", 0, 290, 480},
          {0.2, "pointer_move", 0, 270, 480},
          {0.25, "pointer_up", 0, 270, 480}},
         {"Pressed:0", "Released"}},
        {"a swipe that takes too long is nothing", Stroke(0, 270, 480, 0, 1, 100, 10, 1.0), {"Pressed:0", "Released"}},
        {"repeated positions are still a tap",
         {{0.0, "pointer_down", 3, 100, 100},
          {0.05, "pointer_move", 3, 100, 100},
          {0.1, "pointer_move", 3, 100, 100},
          {0.15, "pointer_up", 3, 100, 100}},
         {"Pressed:3", "Tapped", "Released"}},
        {"a second finger while the first is down is a drag nobody tracks, until the first lifts",
         {{0.0, "pointer_down", 0, 270, 480},
          {0.05, "pointer_down", 1, 100, 100},
          {0.1, "pointer_move", 1, 100, 300},
          {0.15, "pointer_up", 0, 270, 480},
          {0.2, "pointer_move", 1, 100, 310},
          {0.3, "pointer_up", 1, 100, 310}},
         {"Pressed:0", "Tapped", "Released", "Pressed:1", "Tapped", "Released"}},
        {"the mouse is pointer -1", Stroke(5, 100, 100, 1, 0, 100, 5, 0.2, "mouse"),
         {"Pressed:-1", "Potential", "Potential", "Potential", "Swiped", "Released"}},
        {"the pen is the most negative pointer", {{0.0, "pointer_down", 5, 10, 10, "pen"}, {0.1, "pointer_up", 5, 10, 10, "pen"}},
         {"Pressed:" + std::to_string(INT_MIN), "Tapped", "Released"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EXPECT_FLOAT_EQ(rig.gestures->minSwipeDistance, 54.f);
        ASSERT_TRUE(rig.Play(c.samples));
        EXPECT_EQ(rig.events, c.expected);
        // Even a sequence that came to nothing must leave the map empty, because an entry left
        // behind would make the next press with that id be refused.
        EXPECT_TRUE(rig.gestures->activeGestures.empty());
    }
}

// The limits are inclusive, and float stamps would break both cases: 1.2f - 1.0f is about
// 0.20000005 and 2.4f - 1.9f about 0.5000001, each just over. The tap also drifts 2 pixels and
// still counts, and the swipe covers exactly the 54 pixels it needs.
TEST(GestureControllerTest, TheLimitsThemselvesStillCount) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;  // absolute script times
        std::vector<std::string> expected;
    };
    // Times a float cannot hold exactly: the stamps must keep the script's precision.
    const Case cases[] = {
        {"held exactly the longest tap time",
         {{1.0, "pointer_down", 0, 270, 480}, {1.2, "pointer_up", 0, 272, 480}},
         {"Pressed:0", "Tapped", "Released"}},
        {"a swipe lasting exactly the longest swipe time",
         {{1.9, "pointer_down", 0, 100, 480}, {2.4, "pointer_move", 0, 154, 480}, {2.4, "pointer_up", 0, 154, 480}},
         {"Pressed:0", "Potential", "Swiped", "Released"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::string error;
        ASSERT_TRUE(engine::Script::LoadText(inputtest::ScriptOf(c.samples), error)) << error;
        // The script is loaded directly, so the stamps keep the literal times above. The frame cap
        // ends the loop if an event is never played.
        for (int i = 0; i < 600 && engine::Script::PendingEvents() > 0; ++i) rig.world.Frame(testsupport::kFrame);
        EXPECT_EQ(rig.events, c.expected);
    }
}

TEST(GestureControllerTest, EverySampleOfA120HzStreamCounts) {
    Rig rig;
    // Two samples per 60 Hz frame, 1.5 pixels each, half a sample period off
    // the frame grid. Travel passes 54 pixels at sample 36; sample 60 comes
    // after the 0.5 s limit.
    std::vector<Sample> samples{{0.0, "pointer_down", 0, 100, 480}};
    for (int k = 1; k <= 72; ++k) samples.push_back({k / 120.0 + 1 / 240.0, "pointer_move", 0, 100 + 1.5f * k, 480});
    samples.push_back({0.7, "pointer_up", 0, 208, 480});
    ASSERT_TRUE(rig.Play(samples));
    std::vector<std::string> expected{"Pressed:0"};
    // Moves 36 to 59 qualify, 24 in all: move 59 comes at about 0.496 s and move 60 at about 0.504
    // s. Taking one sample per frame would give about half as many.
    expected.insert(expected.end(), 59 - 36 + 1, "Potential");
    // At 0.7 s the release is too late for a tap or a swipe.
    expected.push_back("Released");
    EXPECT_EQ(rig.events, expected);
}

TEST(GestureControllerTest, APointerAlreadyDownWhenSwitchedOnIsPressed) {
    struct Case {
        const char* device;
        std::string expected;
    };
    const Case cases[] = {{"touch", "Pressed:2"}, {"mouse", "Pressed:-1"}, {"pen", "Pressed:" + std::to_string(INT_MIN)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Rig rig;
        // While the object is inactive the press passes without an event. After it is switched on,
        // one frame must be enough to find the pointer still held, since the script sends nothing
        // more.
        rig.gestureObject->SetActive(false);
        ASSERT_TRUE(rig.Play({{0.0, "pointer_down", 2, 100, 100, c.device}}));
        EXPECT_TRUE(rig.events.empty());
        rig.gestureObject->SetActive(true);
        rig.world.Frame(testsupport::kFrame);
        EXPECT_EQ(rig.events, std::vector<std::string>{c.expected});
    }
}

TEST(GestureControllerTest, ASecondPressForTheSameIdIsRefusedWithAnError) {
    Rig rig;
    engine::LogCapture log;
    PointerInput first;
    first.Contact = true;
    first.InputId = 4;
    first.Position = {10, 20};
    rig.gestures->OnPressed(first, 1.0);
    PointerInput again = first;
    // The second press differs in place and time, so the checks below can tell that the first
    // gesture was kept and not overwritten.
    again.Position = {300, 300};
    rig.gestures->OnPressed(again, 1.1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "pointer 4"), 1);
    EXPECT_EQ(rig.events, std::vector<std::string>{"Pressed:4"});
    ASSERT_EQ(rig.gestures->activeGestures.count(4), 1u);
    EXPECT_EQ(rig.gestures->activeGestures.at(4).StartPosition, engine::Vec2(10, 20));
    EXPECT_DOUBLE_EQ(rig.gestures->activeGestures.at(4).StartTime, 1.0);

    // Drags and releases of unknown ids change nothing.
    PointerInput stranger = first;
    stranger.InputId = 9;
    rig.gestures->OnDragged(stranger, 1.2);
    rig.gestures->OnReleased(stranger, 1.3);
    EXPECT_EQ(rig.events.size(), 1u);
}

TEST(GestureControllerTest, DiagnosticTextShowsTheLatestGesture) {
    Rig rig;
    auto& labelObject = rig.world.CreateObject("Label");
    rig.gestures->label = labelObject.AddComponent<engine::UITextLabel>();
    // Without a release the gesture stays active. The move is 30 across and 40 down, hence a
    // travel distance of 50, and the press counts as the first of the two samples.
    ASSERT_TRUE(rig.Play({{0.0, "pointer_down", 2, 100, 200}, {0.1, "pointer_move", 2, 130, 240}}));
    const std::string text = rig.gestures->label->Text();
    std::istringstream lines(text);
    std::vector<std::string> got;
    // Keeps the name before the colon. getline gives no extra entry for a final newline, so that
    // newline is checked on its own below.
    for (std::string line; std::getline(lines, line);) got.push_back(line.substr(0, line.find(':')));
    const std::vector<std::string> expected = {"ID", "Start Position", "Position", "Duration", "Sameness",
                                               "Travel distance", "Samples", "Realtime since startup",
                                               "Starting Timestamp", "Ending Timestamp"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("ID: 2\n"), std::string::npos);
    EXPECT_NE(text.find("Travel distance: 50\n"), std::string::npos);
    EXPECT_NE(text.find("Samples: 2\n"), std::string::npos);
}

TEST(ActiveGestureTest, SubmitPointAccumulatesOnlyRealMoves) {
    struct Case {
        const char* name;
        std::vector<engine::Vec2> points;
        int samples;
        float travel;
        float sameness;
        engine::Vec2 previous;
    };
    // The press itself is sample 1. In these cases sameness equals straight distance over travel:
    // the right angle ends 14.14 from its start after 20, giving 0.7071, and the return to the
    // start gives 0. The last column is the point before the current one, which repeats leave
    // alone.
    const Case cases[] = {
        {"no moves", {}, 1, 0.f, 1.f, {0, 0}},
        {"repeats only advance time", {{0, 0}, {0, 0}}, 1, 0.f, 1.f, {0, 0}},
        {"straight", {{3, 4}, {6, 8}}, 3, 10.f, 1.f, {3, 4}},
        {"a right angle", {{10, 0}, {10, 10}}, 3, 20.f, 0.70710677f, {10, 0}},
        {"back to the start", {{10, 0}, {0, 0}}, 3, 20.f, 0.f, {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActiveGesture g(1, {0, 0}, 2.0);
        double t = 2.0;
        // Time advances before each call, so two repeated points must still move EndTime from 2.0
        // to 2.2.
        for (auto p : c.points) g.SubmitPoint(p, t += 0.1);
        EXPECT_EQ(g.Samples, c.samples);
        EXPECT_NEAR(g.TravelDistance, c.travel, 1e-4);
        EXPECT_NEAR(g.SwipeDirectionSameness, c.sameness, 1e-4);
        EXPECT_EQ(g.PreviousPosition, c.previous);
        EXPECT_NEAR(g.EndTime, 2.0 + 0.1 * static_cast<double>(c.points.size()), 1e-9);
    }
}

// Velocity covers the whole gesture: 100 pixels in 0.5 s give 200, where the last leg alone would
// give 40 / 0.3, about 133.
TEST(ActiveGestureTest, SnapshotsDeriveDirectionVelocityAndDuration) {
    ActiveGesture g(7, {100, 100}, 1.0);
    g.SubmitPoint({100, 160}, 1.2);
    g.SubmitPoint({100, 200}, 1.5);
    const SwipeInput s(g);
    EXPECT_EQ(s.InputId, 7);
    EXPECT_EQ(s.SwipeDirection, engine::Vec2(0, 1));
    EXPECT_NEAR(s.SwipeDuration, 0.5, 1e-9);
    EXPECT_NEAR(s.SwipeVelocity, 200.f, 1e-3);
    EXPECT_EQ(s.PreviousPosition, engine::Vec2(100, 160));
    const TapInput tap(g);
    EXPECT_EQ(tap.PressPosition, engine::Vec2(100, 100));
    EXPECT_EQ(tap.ReleasePosition, engine::Vec2(100, 200));
    EXPECT_NEAR(tap.TimeStamp, 1.5, 1e-9);

    // With no moves, length and duration are both zero, so plain division would be 0 / 0. The
    // snapshot must hold zeros, not NaN.
    const SwipeInput still{ActiveGesture(1, {5, 5}, 3.0)};
    EXPECT_EQ(still.SwipeDirection, engine::Vec2(0, 0));
    EXPECT_EQ(still.SwipeVelocity, 0.f);
}

}  // namespace
