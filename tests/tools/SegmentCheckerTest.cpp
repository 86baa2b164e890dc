// The segment checker on small segments built for it: it finds the jump, the
// roll or the lane change a segment asks for, refuses one that cannot be
// passed and says where, and enforces the free ends.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "Library.h"
#include "SegmentChecker.h"
#include "art/Art.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "track/SegmentData.h"
#include "track/TrackSegments.h"

using namespace Tarnwick;
using engine::SceneObject;
using engine::Vec3;

namespace {

enum class Thing { Low, High, Train, Bush, Wall };

struct Placed {
    Thing thing;
    int lane;  // -1, 0, 1
    float z;   // the near face
};

const char* NameOf(Thing t) {
    switch (t) {
        case Thing::Low: return "Low Barrier";
        case Thing::High: return "High Barrier";
        case Thing::Train: return "Train";
        case Thing::Bush: return "Bush";
        case Thing::Wall: return "Tall Train";
    }
    return "?";
}

void Place(SceneObject& parent, const Placed& p) {
    SceneObject& o = parent.GetWorld().CreateObject(NameOf(p.thing), &parent);
    auto& box = o.AddComponent<engine::BoxCollider>();
    const float x = static_cast<float>(p.lane) * kLaneX;
    switch (p.thing) {
        case Thing::Low:
            o.SetLayer(engine::Layers::Obstacle);
            o.SetTag(engine::Tags::Trap);
            o.SetPosition({x, 0.f, p.z + 1.f});
            box.center = {0.f, 3.f, 0.f};
            box.size = {20.f, 6.f, 2.f};  // lane wide: no gap to slip through between lanes
            Art::BuildBarrier(o, false);
            break;
        case Thing::High:
            o.SetLayer(engine::Layers::Obstacle);
            o.SetTag(engine::Tags::Trap);
            o.SetPosition({x, 0.f, p.z + 1.f});
            box.center = {0.f, 9.25f, 0.f};
            box.size = {20.f, 5.5f, 2.f};
            Art::BuildBarrier(o, true);
            break;
        case Thing::Train:
            o.SetLayer(engine::Layers::Train);
            o.SetPosition({x, 0.f, p.z + 45.f});
            box.center = {0.f, 10.f, 0.f};
            box.size = {16.f, 20.f, 90.f};
            Art::BuildTrain(o, 90.f);
            break;
        case Thing::Wall:
            // Taller than any jump reaches, roof and all (a game train's 20 can be hopped onto at the apex).
            o.SetLayer(engine::Layers::Train);
            o.SetPosition({x, 0.f, p.z + 45.f});
            box.center = {0.f, 15.f, 0.f};
            box.size = {16.f, 30.f, 90.f};
            Art::BuildTrain(o, 90.f);
            break;
        case Thing::Bush:
            o.SetLayer(engine::Layers::Obstacle);
            o.SetTag(engine::Tags::Bush);
            o.SetPosition({x, 0.f, p.z + 4.f});
            box.center = {0.f, 3.5f, 0.f};
            box.size = {20.f, 7.f, 8.f};
            Art::BuildBush(o);
            break;
    }
}

SegCheck::CheckSegment Fixture(const char* name, std::vector<Placed> things, float length = 240.f) {
    SegCheck::CheckSegment s;
    s.name = name;
    s.length = length;
    s.build = [things, length](SceneObject& parent, int) {
        BuildGround(parent, length);
        for (const Placed& p : things) Place(parent, p);
    };
    return s;
}

bool Commanded(const SegCheck::Result& r, char command) {
    for (const SegCheck::PathPoint& p : r.path) {
        if (p.command == command) return true;
    }
    return false;
}

struct SegmentCheckerTest : ::testing::Test {
    static void TearDownTestSuite() { SegCheck::CleanUp(); }
    SegCheck::Options options;
};

TEST_F(SegmentCheckerTest, FindsTheMoveEachSegmentAsksFor) {
    struct Case {
        const char* name;
        std::vector<Placed> things;
        char needed;  // a command every way through must use
    };
    const Case cases[] = {
        {"low barriers across", {{Thing::Low, -1, 110}, {Thing::Low, 0, 110}, {Thing::Low, 1, 110}}, 'U'},
        {"high barriers across", {{Thing::High, -1, 110}, {Thing::High, 0, 110}, {Thing::High, 1, 110}}, 'D'},
        // A bush gives way when touched; the branch tried after the touch must still meet it.
        {"bushes across", {{Thing::Bush, -1, 110}, {Thing::Bush, 0, 110}, {Thing::Bush, 1, 110}}, 'U'},
        {"trains left and middle",
         {{Thing::Train, -1, 90}, {Thing::Train, 0, 90}}, 0},
    };
    for (const Case& c : cases) {
        for (float speed : {110.f, 220.f}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << speed);
            const SegCheck::Result r = SegCheck::CheckOne(Fixture(c.name, c.things), 0, speed, options);
            EXPECT_TRUE(r.passed) << r.problem;
            if (c.needed) {
                std::string commands;
                for (const SegCheck::PathPoint& p : r.path) {
                    if (p.command) commands += testing::PrintToString(p.position.z) + p.command + " ";
                }
                EXPECT_TRUE(Commanded(r, c.needed)) << "the path never used '" << c.needed << "': " << commands;
            }
            ASSERT_FALSE(r.path.empty());
            if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) {
                EXPECT_TRUE(SegCheck::DrawTopView(r, 240.f, std::string(dir) + "/" + c.name + ".png"));
            }
            EXPECT_GE(r.path.back().position.z, 240.f);
            EXPECT_LT(r.path.back().position.y, 1.5f) << "the way through ends back on the floor";
        }
    }
}

TEST_F(SegmentCheckerTest, RefusesAnImpassableSegmentAndSaysWhere) {
    // A tall train in every lane and no ramp: nothing gets over it.
    const SegCheck::CheckSegment wall =
        Fixture("wall of trains", {{Thing::Wall, -1, 100}, {Thing::Wall, 0, 100}, {Thing::Wall, 1, 100}});
    for (float speed : {110.f, 160.f, 220.f}) {
        SCOPED_TRACE(speed);
        const SegCheck::Result r = SegCheck::CheckOne(wall, 0, speed, options);
        EXPECT_FALSE(r.passed);
        EXPECT_NEAR(r.stuckZ, 100.f, 6.f);
        EXPECT_NE(r.problem.find("stuck at z="), std::string::npos) << r.problem;
        EXPECT_NE(r.problem.find("\"Tall Train\""), std::string::npos) << r.problem;
    }
}

TEST_F(SegmentCheckerTest, ASegmentPassableFromOnlySomeLanesFailsNamingThem) {
    // Without the free margin, trains standing right at the start leave no
    // time to leave the left or middle lane: only a runner coming in on the right gets through.
    options.endMargin = 0.f;
    const SegCheck::Result r = SegCheck::CheckOne(
        Fixture("closed left", {{Thing::Wall, -1, 4}, {Thing::Wall, 0, 4}}), 0, 220.f, options);
    EXPECT_FALSE(r.passed);
    EXPECT_NE(r.problem.find("(from the left and middle lane)"), std::string::npos) << r.problem;
}

TEST_F(SegmentCheckerTest, ObstaclesInTheEndMarginsAreRefused) {
    struct Case {
        const char* name;
        float z;
        bool refused;
    };
    const Case cases[] = {{"at the start", 10.f, true}, {"at the end", 220.f, true}, {"inside", 120.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SegCheck::Result r = SegCheck::CheckOne(Fixture(c.name, {{Thing::Low, 0, c.z}}), 0, 110.f, options);
        EXPECT_EQ(r.problem.find("of an end") != std::string::npos, c.refused) << r.problem;
        EXPECT_EQ(r.passed, !c.refused);
    }
}

TEST_F(SegmentCheckerTest, WorkersReportTheSameFailuresAsOneProcess) {
    std::vector<SegCheck::CheckSegment> library = {
        Fixture("open", {{Thing::Low, 0, 110}}),
        Fixture("wall of trains", {{Thing::Wall, -1, 100}, {Thing::Wall, 0, 100}, {Thing::Wall, 1, 100}}),
    };
    options.minSpeed = 110.f;
    options.maxSpeed = 150.f;
    options.speedStep = 20.f;
    int checked = 0;
    options.jobs = 3;
    const auto parallel = SegCheck::CheckAll(library, options, &checked);
    EXPECT_EQ(checked, 6);
    ASSERT_EQ(parallel.size(), 3u);
    for (const SegCheck::Result& r : parallel) EXPECT_EQ(r.segment, "wall of trains");
    EXPECT_NE(SegCheck::ReportLine(parallel[0]).find("segcheck: wall of trains speed 110: stuck at z="),
              std::string::npos)
        << SegCheck::ReportLine(parallel[0]);
}

TEST_F(SegmentCheckerTest, TheLibraryFileFixtureIsRefusedOnlyInItsClosedVariant) {
    // Read and built the way the game reads and builds its segments.
    const std::vector<SegCheck::CheckSegment> library = SegCheck::LoadLibrary("tests/tools/fixtures/impassable");
    ASSERT_EQ(library.size(), 1u);
    ASSERT_EQ(library[0].choices, 2);
    options.minSpeed = 110.f;
    options.maxSpeed = 220.f;
    options.speedStep = 110.f;
    options.jobs = 2;
    int checked = 0;
    const auto failures = SegCheck::CheckAll(library, options, &checked);
    EXPECT_EQ(checked, 4);
    ASSERT_EQ(failures.size(), 2u);
    for (const SegCheck::Result& r : failures) {
        EXPECT_EQ(r.choice, "Variants: Closed");
        // A deck 35 up across the track, its face at 150: the runner is held there.
        EXPECT_NEAR(r.stuckZ, 147.5f, 3.f);
        EXPECT_NE(SegCheck::ReportLine(r).find("segcheck: Closed Wall (Variants: Closed) speed "), std::string::npos)
            << SegCheck::ReportLine(r);
    }
}

TEST(SegmentChoices, EveryVariantMirrorAndOffsetIsSpelledOut) {
    // A variant group of two under a mirror, and a lane offset between two lanes.
    SegmentData data;
    data.name = "choices";
    SegmentNode mirror;
    mirror.name = "M";
    mirror.mirror = true;
    SegmentNode group;
    group.name = "V";
    group.randomizer = true;
    group.position.x = 20.f;
    for (const char* n : {"a", "b"}) {
        SegmentNode v;
        v.name = n;
        group.children.push_back(v);
    }
    mirror.children.push_back(group);
    SegmentNode offset;
    offset.name = "O";
    // A lane it may not take means staying where it is: here in the right lane already.
    offset.randomizeOffset = RandomizeOffsetData{true, false, true};
    offset.position.x = 20.f;
    data.root.children = {mirror, offset};

    const auto all = SegCheck::ResolveChoices(data);
    ASSERT_EQ(all.size(), 8u);  // 2 variants x 2 mirror sides x 2 lanes
    std::set<std::string> seen;
    for (const SegCheck::Resolved& r : all) {
        seen.insert(r.description);
        const SegmentNode& m = r.data->root.children[0];
        EXPECT_FALSE(m.mirror);
        ASSERT_EQ(m.children.size(), 1u);
        const SegmentNode& g = m.children[0];
        EXPECT_FALSE(g.randomizer);
        ASSERT_EQ(g.children.size(), 1u) << "one variant kept";
        EXPECT_EQ(std::abs(g.position.x), 20.f);
        EXPECT_EQ(g.position.x < 0.f, r.description.find("M: mirrored") != std::string::npos) << r.description;
        const SegmentNode& o = r.data->root.children[1];
        EXPECT_FALSE(o.randomizeOffset.has_value());
        EXPECT_TRUE(o.position.x == -20.f || o.position.x == 20.f) << "never the middle lane it may not take";
    }
    EXPECT_EQ(seen.size(), 8u) << "each choice named differently";
}

}  // namespace
