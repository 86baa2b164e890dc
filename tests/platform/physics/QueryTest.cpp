#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RampCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace {

using engine::Collider;
using engine::LayerMask;
using engine::QueryTriggers;
using engine::RaycastHit;
using engine::Vec3;
using engine::Layers::Bit;
using physicstest::TestScene;

// Reads just the first n entries, because a query fills no more of the caller's buffer than it
// returns. Sorting makes the comparison independent of the order in which an overlap reports its
// colliders.
std::vector<std::string> Names(engine::Collider* const* hits, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(hits[i]->Owner().Name());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(QueryTest, RaycastsHitBoxesRampsAndSpheres) {
    TestScene s;
    // A box turned 90 degrees about Y: its local X (size 10) runs along world Z.
    auto& turned = s.Box("Turned", Vec3(0.f, 0.f, 50.f), Vec3(10.f, 4.f, 2.f));
    // Unturned, the box would span z 49 to 51, and the side ray at z 52 would pass it by. Turned,
    // it spans z 45 to 55 and x -1 to 1.
    turned.Owner().SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)));
    auto& ramp = s.Ramp(100.f, 30.f, 10.f);
    auto& ball = s.world.CreateObject("Ball");
    ball.SetPosition(Vec3(40.f, 0.f, 0.f));
    ball.AddComponent<engine::SphereCollider>().radius = 3.f;
    (void)ramp;
    auto& physics = engine::PhysicsWorld::Of(s.world);

    struct Case {
        const char* name;
        Vec3 origin, dir;
        float maxDistance;
        const char* hit;  // nullptr: no hit
        // Measured in world units along the ray, whatever the length of dir.
        float distance;
        Vec3 normal;
    };
    // The ramp climbs from y 0 at z 100 to y 10 at z 130, one unit up for three along. At z 115
    // its surface is at y 5, so a ray down from y 20 travels 15; a level ray at y 2 meets it at z
    // 106, which is 26 from z 80. A ray that begins inside a box does not report that box.
    const Case cases[] = {
        {"turned box from the front", {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, "Turned", 45.f, {0.f, 0.f, -1.f}},
        {"turned box from the side", {-20.f, 0.f, 52.f}, {1.f, 0.f, 0.f}, 100.f, "Turned", 19.f, {-1.f, 0.f, 0.f}},
        {"turned box misses beside", {-20.f, 0.f, 56.f}, {1.f, 0.f, 0.f}, 100.f, nullptr, 0.f, {}},
        {"too short", {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 44.f, nullptr, 0.f, {}},
        {"starts inside", {0.f, 0.f, 50.f}, {0.f, 0.f, -1.f}, 100.f, nullptr, 0.f, {}},
        {"ramp slope from above", {0.f, 20.f, 115.f}, {0.f, -1.f, 0.f}, 100.f, "Ramp", 15.f,
         glm::normalize(Vec3(0.f, 3.f, -1.f))},
        {"ramp back face", {0.f, 5.f, 200.f}, {0.f, 0.f, -1.f}, 100.f, "Ramp", 70.f, {0.f, 0.f, 1.f}},
        {"over the low front of the ramp", {0.f, 2.f, 80.f}, {0.f, 0.f, 1.f}, 25.f, "Ramp", 26.f,
         glm::normalize(Vec3(0.f, 3.f, -1.f))},
        {"sphere", {40.f, 10.f, 0.f}, {0.f, -2.f, 0.f}, 100.f, "Ball", 7.f, {0.f, 1.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = physics.Raycast(c.origin, c.dir, c.maxDistance, engine::AllLayers, hit);
        // "over the low front" only reaches the slope beyond 25 units.
        if (!c.hit || c.maxDistance < c.distance) {
            // The row with a reach of 25 names the ramp it would meet at 26, so it has to be sent
            // here by its distance and not by a null name.
            EXPECT_FALSE(found);
            continue;
        }
        // Must stop the test on failure, since the next line follows hit.collider.
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->Owner().Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.f, 1e-3f);
        // The sphere row's dir has length 2, hence the normalizing: 7 units down from y 10 is y 3,
        // the top of the ball. Without it the expected point would be y -4.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.dir) * c.distance)), 0.f, 1e-3f);
    }
}

TEST(QueryTest, OverlapsFilterByLayerAndTriggers) {
    TestScene s;
    // Barrier, Train and Coin all reach into the space within 3 units of the origin, while Far
    // begins at z 8. What separates the first three is therefore their layer and trigger flag
    // alone.
    s.Box("Barrier", Vec3(0.f), Vec3(2.f), engine::Layers::Obstacle);
    s.Box("Train", Vec3(1.f, 0.f, 0.f), Vec3(2.f), engine::Layers::Train);
    auto& coin = s.Box("Coin", Vec3(-1.f, 0.f, 0.f), Vec3(1.f), engine::Layers::Coin);
    coin.isTrigger = true;
    s.Box("Far", Vec3(0.f, 0.f, 9.f), Vec3(2.f), engine::Layers::Obstacle);
    auto& physics = engine::PhysicsWorld::Of(s.world);

    struct Case {
        LayerMask mask;
        QueryTriggers triggers;
        // Kept in alphabetical order, because Names sorts what was found.
        std::vector<std::string> expected;
    };
    const LayerMask all = engine::AllLayers;
    const Case cases[] = {
        {all, QueryTriggers::Collide, {"Barrier", "Coin", "Train"}},
        {all, QueryTriggers::Ignore, {"Barrier", "Train"}},
        {Bit(engine::Layers::Obstacle) | Bit(engine::Layers::Coin), QueryTriggers::Collide, {"Barrier", "Coin"}},
        {Bit(engine::Layers::Coin), QueryTriggers::Ignore, {}},
        {0, QueryTriggers::Collide, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Collider* hits[8];
        // The second argument holds half extents, so this box covers -3 to 3 on each axis. The
        // sphere of radius 3 below meets the same colliders, which lets one expected list serve
        // both queries.
        int n = physics.OverlapBox(Vec3(0.f), Vec3(3.f), engine::IdentityQuat(), c.mask, hits, c.triggers);
        EXPECT_EQ(Names(hits, n), c.expected);
        n = physics.OverlapSphere(Vec3(0.f), 3.f, c.mask, hits, c.triggers);
        EXPECT_EQ(Names(hits, n), c.expected);
    }
    // A box turned 45 degrees reaches corners an axis-aligned one misses.
    Collider* hits[8];
    const Vec3 half(1.f, 1.f, 4.5f);
    // Unturned, the box covers x 2.5 to 4.5 and z 0.5 to 9.5, clear of Far, whose side is at x 1.
    EXPECT_EQ(physics.OverlapBox(Vec3(3.5f, 0.f, 5.f), half, engine::IdentityQuat(), all, hits), 0);
    // Yawed by -40 degrees, the long axis points along about (-0.64, 0, 0.77). Its far end, 4.5
    // units from the centre, lands near x 0.6, z 8.4, which is inside Far.
    EXPECT_EQ(Names(hits, physics.OverlapBox(Vec3(3.5f, 0.f, 5.f), half,
                                             engine::QuatFromEulerDegrees(Vec3(0.f, -40.f, 0.f)), all, hits)),
              (std::vector<std::string>{"Far"}));
}

TEST(QueryTest, ResultsStopAtTheBufferSize) {
    TestScene s;
    for (int i = 0; i < 6; ++i) s.Box(("Box " + std::to_string(i)).c_str(), Vec3(0.f, 0.f, -2.f * i), Vec3(1.f));
    auto& physics = engine::PhysicsWorld::Of(s.world);
    Collider* three[3];
    // All six boxes lie within the sphere, so the count of 3 comes from the buffer. The result is
    // the number written, not the number that matched.
    EXPECT_EQ(physics.OverlapSphere(Vec3(0.f, 0.f, -5.f), 20.f, engine::AllLayers, three), 3);
    // An empty span is a valid buffer and yields 0.
    EXPECT_EQ(physics.OverlapSphere(Vec3(0.f, 0.f, -5.f), 20.f, engine::AllLayers, std::span<Collider*>{}), 0);

    // Casts report the nearest first.
    RaycastHit two[2];
    // The ray crosses all six boxes but two fit, and those must be the two nearest. Box 0 has its
    // near face at z 0.5, which is 9.5 from the start at z 10.
    ASSERT_EQ(physics.RaycastAll(Vec3(0.f, 0.f, 10.f), Vec3(0.f, 0.f, -1.f), 100.f, engine::AllLayers, two), 2);
    EXPECT_EQ(two[0].collider->Owner().Name(), "Box 0");
    EXPECT_NEAR(two[0].distance, 9.5f, 1e-4f);
    EXPECT_EQ(two[1].collider->Owner().Name(), "Box 1");
    // Cast from the other end, so the order of creation cannot pass for the order of distance. The
    // moving box's leading face starts at z -12 and Box 5 begins at z -10.5, giving 1.5; Box 4
    // begins at z -8.5, giving 3.5.
    ASSERT_EQ(physics.BoxCast(Vec3(0.f, 0.f, -13.f), Vec3(1.f), Vec3(0.f, 0.f, 1.f), 100.f, engine::AllLayers, two),
              2);
    EXPECT_EQ(two[0].collider->Owner().Name(), "Box 5");
    EXPECT_NEAR(two[0].distance, 1.5f, 1e-4f);
    EXPECT_NEAR(two[0].normal.z, -1.f, 1e-4f);
    EXPECT_EQ(two[1].collider->Owner().Name(), "Box 4");
    EXPECT_NEAR(two[1].distance, 3.5f, 1e-4f);
}

// The sweep behind the camera that returns passed coins: a flat box swept
// backwards finds coins within its reach, including ones it starts on.
TEST(QueryTest, BoxCastFindsCoinsWithinReach) {
    TestScene s;
    struct Coin {
        const char* name;
        Vec3 at;
        bool found;
        // How far the box travels before it touches, 0 if it overlaps the coin at the start. Not
        // read when found is false.
        float distance;
    };
    // The swept box starts with its rear face at z -0.5 and travels 2.5. A coin at z -2 has its
    // near face at z -1.5, so it is met after 1; one at z -4 would need 3. The coin at z 3 begins
    // at z 2.5, in front of the box and away from the sweep.
    const Coin coins[] = {{"On the plane", {-20.f, 3.f, 0.f}, true, 0.f},
                          {"Just behind", {0.f, 3.f, -2.f}, true, 1.f},
                          {"Out of reach", {20.f, 3.f, -4.f}, false, 0.f},
                          {"Ahead", {0.f, 3.f, 3.f}, false, 0.f},
                          {"Round one", {10.f, 3.f, -2.5f}, true, 1.f}};
    for (const Coin& c : coins) {
        auto& box = s.Box(c.name, c.at, Vec3(1.f), engine::Layers::Coin);
        box.isTrigger = true;
        if (std::string(c.name) == "Round one") {
            // Leaves the sphere as the object's one active shape. The box would be met after 1.5,
            // the sphere of radius 1 after 1, so the expected distance also shows which shape was
            // hit.
            box.SetEnabled(false);
            auto& sphere = box.Owner().AddComponent<engine::SphereCollider>();
            sphere.radius = 1.f;
            sphere.isTrigger = true;
        }
    }
    auto& physics = engine::PhysicsWorld::Of(s.world);
    RaycastHit hits[10];
    const int n = physics.BoxCast(Vec3(0.f, 0.f, 0.f), Vec3(40.f, 40.f, 0.5f), Vec3(0.f, 0.f, -1.f), 2.5f,
                                  Bit(engine::Layers::Coin), hits);
    for (const Coin& c : coins) {
        SCOPED_TRACE(c.name);
        const auto it =
            std::find_if(hits, hits + n, [&](const RaycastHit& h) { return h.collider->Owner().Name() == c.name; });
        EXPECT_EQ(it != hits + n, c.found);
        if (c.found && it != hits + n) {
            EXPECT_NEAR(it->distance, c.distance, 2e-3f);
        }
    }
    // All the coins are triggers, so the same sweep finds nothing once triggers are ignored.
    EXPECT_EQ(physics.BoxCast(Vec3(0.f), Vec3(40.f, 40.f, 0.5f), Vec3(0.f, 0.f, -1.f), 2.5f, Bit(engine::Layers::Coin),
                              hits, QueryTriggers::Ignore),
              0);
}

TEST(QueryTest, RampsFillOnlyTheSpaceUnderTheirSlope) {
    TestScene s;
    s.Ramp(0.f, 30.f, 10.f);
    // The same ramp turned to face -Z and mirrored in X, rising toward -Z.
    auto& back = s.Ramp(-10.f, 30.f, 10.f);
    back.Owner().SetPosition(Vec3(50.f, 0.f, -10.f));
    back.Owner().SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, 180.f, 0.f)));
    // The filled space now runs from y 0 at z -10 to y 10 at z -40.
    back.Owner().SetLocalScale(Vec3(-1.f, 1.f, 1.f));
    auto& physics = engine::PhysicsWorld::Of(s.world);
    physics.SyncTransforms();
    struct Case {
        Vec3 at;
        bool inside;
    };
    // The surface height is a third of the distance in from the low edge. At z 15 it is 5, so y 4
    // is inside and y 6 is not; on the turned ramp z -15 is 5 units in, where the height is about
    // 1.7. The points at x 9 and 11 bracket the side.
    const Case cases[] = {
        {{0.f, 1.f, 27.f}, true},    {{0.f, 9.f, 29.5f}, true},   {{0.f, 9.f, 15.f}, false},
        {{0.f, 4.f, 15.f}, true},    {{0.f, 6.f, 15.f}, false},   {{9.f, 0.5f, 3.f}, true},
        {{11.f, 0.5f, 3.f}, false},  {{0.f, 0.5f, -1.f}, false},  {{50.f, 9.f, -39.5f}, true},
        {{50.f, 9.f, -15.f}, false}, {{50.f, 1.f, -15.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        Collider* hits[2];
        // The small radius stands in for a point, so each case keeps more than 0.1 from the
        // surfaces it is meant to miss.
        EXPECT_EQ(physics.OverlapSphere(c.at, 0.1f, engine::AllLayers, hits) == 1, c.inside);
    }
}

// The broad phase must find exactly what testing every collider finds, on a
// long track with colliders of every size, before and after the whole world
// is shifted back along Z and a few colliders move.
TEST(QueryTest, BroadPhaseAgreesWithTestingEveryCollider) {
    TestScene s;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> lane(-25.f, 25.f), along(0.f, 10000.f), unit(0.f, 1.f);
    std::vector<Collider*> all;
    for (int i = 0; i < 2000; ++i) {
        auto& obj = s.world.CreateObject("C" + std::to_string(i));
        obj.SetPosition(Vec3(lane(rng), unit(rng) * 10.f, along(rng)));
        obj.SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, unit(rng) * 360.f, 0.f)));
        const float kind = unit(rng);
        if (kind < 0.6f) {
            auto& b = obj.AddComponent<engine::BoxCollider>();
            // Rolls below 0.1 give boxes up to 301 units long, far larger than the rest, so the
            // broad phase has to handle very uneven sizes.
            b.size = Vec3(1.f + unit(rng) * 5.f, 1.f + unit(rng) * 5.f, 1.f + unit(rng) * (kind < 0.1f ? 300.f : 10.f));
            all.push_back(&b);
        } else if (kind < 0.8f) {
            auto& sp = obj.AddComponent<engine::SphereCollider>();
            sp.radius = 0.5f + unit(rng) * 2.f;
            sp.isTrigger = true;
            all.push_back(&sp);
        } else {
            auto& r = obj.AddComponent<engine::RampCollider>();
            r.size = Vec3(5.f, 5.f, 20.f + unit(rng) * 60.f);
            all.push_back(&r);
        }
    }
    auto& physics = engine::PhysicsWorld::Of(s.world);
    // Must hold more than any one query finds: a truncated result would differ from the full list
    // and fail the comparison.
    std::vector<Collider*> hits(64);
    auto check = [&](float shiftZ) {
        // Reseeded on each call, so the same queries are asked relative to the track before and
        // after it is shifted.
        std::mt19937 qrng(99);
        int total = 0;
        for (int q = 0; q < 200; ++q) {
            const Vec3 c(lane(qrng), unit(qrng) * 10.f, along(qrng) + shiftZ);
            const float r = 1.f + unit(qrng) * 20.f;
            const int n = physics.OverlapSphere(c, r, engine::AllLayers, hits);
            std::vector<Collider*> got(hits.begin(), hits.begin() + n), want;
            const engine::WorldShape probe = engine::geom::MakeSphere(c, r);
            for (Collider* col : all) {
                // ComputeShape works from the collider itself, so this list does not depend on the
                // broad phase being checked.
                if (engine::geom::Overlaps(col->ComputeShape(), probe)) want.push_back(col);
            }
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            // Both lists are sorted by pointer first, as the two searches visit colliders in
            // different orders. A failure leaves this lambda, not the whole test.
            ASSERT_EQ(got, want) << "query " << q;
            total += n;
        }
        EXPECT_GT(total, 100);  // the queries do find things
    };
    check(0.f);
    for (auto* root : s.world.ActiveScene().Roots()) root->Translate(Vec3(0.f, 0.f, -4000.f));
    physics.SyncTransforms();
    check(-4000.f);
    // Moves every seventh collider up to index 63, by 0 to 333 units, while the others stay put.
    for (int i = 0; i < 10; ++i) all[static_cast<std::size_t>(i * 7)]->Owner().Translate(Vec3(0.f, 0.f, 37.f * i));
    physics.SyncTransforms();
    check(-4000.f);
}

// Box queries along the world axes answer for ramps and turned boxes what
// the full shape test answers, also where the query holds such a shape on
// two axes and only crosses it on the third (found without the full test)
// and where it barely reaches it.
TEST(QueryTest, AlignedBoxesAgreeWithTheShapeTestOnRampsAndTurnedBoxes) {
    TestScene s;
    std::mt19937 rng(4321);
    std::uniform_real_distribution<float> lane(-30.f, 30.f), along(0.f, 3000.f), unit(0.f, 1.f);
    std::vector<Collider*> all;
    for (int i = 0; i < 600; ++i) {
        auto& obj = s.world.CreateObject("C" + std::to_string(i));
        obj.SetPosition(Vec3(lane(rng), unit(rng) * 20.f, along(rng)));
        const float kind = unit(rng);
        // Turned by quarter turns (still along the axes), mirrored, or by any angle.
        const float turn = kind < 0.3f ? 90.f * std::floor(unit(rng) * 4.f) : unit(rng) * 360.f;
        obj.SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, turn, kind > 0.9f ? 30.f : 0.f)));
        if (kind > 0.45f && kind < 0.6f) obj.SetLocalScale(Vec3(-1.f, 1.f, 1.f));
        if (kind < 0.6f) {
            auto& r = obj.AddComponent<engine::RampCollider>();
            r.size = Vec3(4.f + unit(rng) * 10.f, 2.f + unit(rng) * 10.f, 10.f + unit(rng) * 60.f);
            all.push_back(&r);
        } else {
            auto& b = obj.AddComponent<engine::BoxCollider>();
            b.size = Vec3(1.f + unit(rng) * 8.f, 1.f + unit(rng) * 8.f, 1.f + unit(rng) * 40.f);
            all.push_back(&b);
        }
    }
    auto& physics = engine::PhysicsWorld::Of(s.world);
    physics.SyncTransforms();
    std::vector<Collider*> hits(256);
    std::mt19937 qrng(8);
    int total = 0;
    for (int q = 0; q < 600; ++q) {
        // Lane-like boxes: narrow, tall and long, so many hold what they meet on two axes.
        const Vec3 centre(lane(qrng), unit(qrng) * 20.f, along(qrng));
        const Vec3 half(1.f + unit(qrng) * 10.f, 5.f + unit(qrng) * 40.f, 5.f + unit(qrng) * 250.f);
        const int n = physics.OverlapBox(centre, half, engine::IdentityQuat(), engine::AllLayers, hits);
        std::vector<Collider*> got(hits.begin(), hits.begin() + n), want;
        const engine::WorldShape box = engine::geom::MakeOrientedBox(centre, half, engine::IdentityQuat());
        for (Collider* col : all) {
            if (engine::geom::Overlaps(col->ComputeShape(), box)) want.push_back(col);
        }
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got, want) << "query " << q;
        total += n;
    }
    EXPECT_GT(total, 1000);  // the queries do find things
}

// Lanes looked down in one walk: each box's part holds exactly what its own
// OverlapBox gives, in the same order, cut at the same buffer size, over a
// track of straight, mirrored and turned boxes, ramps, triggers and spheres.
TEST(QueryTest, OverlapBoxesAnswersAsEachBoxAlone) {
    TestScene s;
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> lane(-30.f, 30.f), along(0.f, 3000.f), unit(0.f, 1.f);
    for (int i = 0; i < 1500; ++i) {
        auto& obj = s.world.CreateObject("C" + std::to_string(i));
        obj.SetLayer(i % 5 == 0 ? engine::Layers::Coin : engine::Layers::Obstacle);
        obj.SetPosition(Vec3(lane(rng), unit(rng) * 30.f, along(rng)));
        const float kind = unit(rng);
        if (kind < 0.15f) obj.SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, unit(rng) * 360.f, 0.f)));
        if (kind > 0.85f) obj.SetLocalScale(Vec3(-1.f, 1.f, 1.f));  // mirrored: still along the axes
        if (kind < 0.7f) {
            auto& b = obj.AddComponent<engine::BoxCollider>();
            b.size = Vec3(1.f + unit(rng) * 8.f, 1.f + unit(rng) * 8.f, 1.f + unit(rng) * 40.f);
            b.isTrigger = i % 5 == 0;
        } else if (kind < 0.8f) {
            obj.AddComponent<engine::SphereCollider>().radius = 0.5f + unit(rng) * 3.f;
        } else {
            auto& r = obj.AddComponent<engine::RampCollider>();
            r.size = Vec3(8.f, 6.f, 20.f + unit(rng) * 40.f);
        }
    }
    auto& physics = engine::PhysicsWorld::Of(s.world);
    physics.SyncTransforms();
    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggers triggers;
        std::size_t part;  // buffer size of each box
    };
    const Case cases[] = {
        {"everything, room for all", engine::AllLayers, QueryTriggers::Collide, 512},
        {"everything, cut short", engine::AllLayers, QueryTriggers::Collide, 7},
        {"no triggers", engine::AllLayers, QueryTriggers::Ignore, 512},
        {"coins only", Bit(engine::Layers::Coin), QueryTriggers::Collide, 512},
    };
    std::mt19937 qrng(5);
    int found = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int q = 0; q < 40; ++q) {
            const float z = along(qrng), y = unit(qrng) * 30.f, length = 50.f + unit(qrng) * 400.f;
            const engine::PhysicsWorld::AlignedBox boxes[3] = {{Vec3(-20.f, y, z), Vec3(6.f, 20.f, length)},
                                                               {Vec3(0.f, y, z), Vec3(6.f, 20.f, length)},
                                                               {Vec3(20.f, y + 3.f, z), Vec3(6.f, 25.f, length)}};
            std::vector<Collider*> all(c.part * 3);
            int counts[3];
            physics.OverlapBoxes(boxes, c.mask, all, counts, c.triggers);
            for (int b = 0; b < 3; ++b) {
                std::vector<Collider*> alone(c.part);
                const int n = physics.OverlapBox(boxes[b].center, boxes[b].halfExtents, engine::IdentityQuat(), c.mask,
                                                 alone, c.triggers);
                alone.resize(static_cast<std::size_t>(n));
                const auto from = all.begin() + static_cast<std::ptrdiff_t>(c.part) * b;
                EXPECT_EQ(std::vector<Collider*>(from, from + counts[b]), alone) << "query " << q << ", box " << b;
                found += n;
            }
        }
    }
    EXPECT_GT(found, 1000);  // the boxes do find things
}

// Bounds between syncs: what the last sync saw while nothing changed, the
// moved or resized shape as soon as something did.
TEST(QueryTest, BoundsFollowTheColliderBetweenSyncs) {
    TestScene s;
    auto& parent = s.world.CreateObject("Parent");
    auto& box = s.Box("Box", Vec3(0.f, 0.f, 10.f), Vec3(2.f, 4.f, 6.f));
    box.Owner().SetParent(&parent, false);
    engine::PhysicsWorld::Of(s.world).SyncTransforms();
    auto expectBounds = [&](Vec3 center, Vec3 size) {
        const engine::Bounds b = box.Bounds();
        EXPECT_EQ(b.center, center);
        EXPECT_EQ(b.size, size);
    };
    expectBounds(Vec3(0.f, 0.f, 10.f), Vec3(2.f, 4.f, 6.f));
    parent.SetPosition(Vec3(0.f, 0.f, 100.f));  // an ancestor's move, not synchronised yet
    expectBounds(Vec3(0.f, 0.f, 110.f), Vec3(2.f, 4.f, 6.f));
    box.size = Vec3(8.f, 4.f, 6.f);  // not announced either
    expectBounds(Vec3(0.f, 0.f, 110.f), Vec3(8.f, 4.f, 6.f));
    box.Owner().SetRotation(engine::QuatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)));
    const engine::Bounds turned = box.Bounds();
    EXPECT_NEAR(turned.size.x, 6.f, 1e-4f);
    EXPECT_NEAR(turned.size.z, 8.f, 1e-4f);
}

TEST(QueryTest, CollidersOutsideTheWorldBoundsAreIgnored) {
    TestScene s;
    auto& physics = engine::PhysicsWorld::Of(s.world);
    // Created ahead of the box, so a warning raised at any point after that is caught.
    engine::LogCapture log;
    auto& far = s.Box("Far away", Vec3(0.f, 0.f, 1e6f), Vec3(2.f));
    s.Frames(3, 1.f / 60);
    Collider* hits[2];
    EXPECT_EQ(physics.OverlapSphere(Vec3(0.f, 0.f, 1e6f), 5.f, engine::AllLayers, hits), 0);
    // Three frames have passed with the box out of bounds, yet it is reported once and not per
    // frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Far away"), 1);
    // Brought back inside, it takes part again.
    far.Owner().SetPosition(Vec3(0.f));
    physics.SyncTransforms();
    EXPECT_EQ(physics.OverlapSphere(Vec3(0.f), 5.f, engine::AllLayers, hits), 1);
}

// The sync visits only what moved: a collider deep in a hierarchy follows an
// ancestor's move even when the object between them had moved unseen just
// before; a shape change is read once announced; an object destroyed after
// it moved leaves nothing behind for the sync to trip on.
TEST(QueryTest, SyncFollowsMovesThroughTheHierarchyAndAnnouncedShapeChanges) {
    TestScene s;
    auto& physics = engine::PhysicsWorld::Of(s.world);
    auto& root = s.world.CreateObject("Root");
    auto& middle = s.world.CreateObject("Middle", &root);
    auto& leaf = s.Box("Leaf", Vec3(0.f), Vec3(2.f));
    leaf.Owner().SetParent(&middle, false);
    auto& doomed = s.Box("Doomed", Vec3(0.f, 0.f, 500.f), Vec3(2.f));
    physics.SyncTransforms();
    Collider* hits[4];
    auto at = [&](Vec3 p, float r = 0.5f) { return physics.OverlapSphere(p, r, engine::AllLayers, hits); };
    ASSERT_EQ(at(Vec3(0.f)), 1);

    middle.SetLocalPosition(Vec3(0.f, 0.f, 10.f));  // nobody reads it before the next move
    // The leaf should end at z 110, 100 from the root plus 10 from the middle. A notice that
    // stopped at the middle because it was already marked as moved would leave the leaf's collider
    // behind.
    root.SetPosition(Vec3(0.f, 0.f, 100.f));
    doomed.Owner().Translate(Vec3(0.f, 0.f, 1.f));
    // Destroyed while its move is still waiting for the sync.
    s.world.DestroyNow(doomed.Owner());
    physics.SyncTransforms();
    EXPECT_EQ(at(Vec3(0.f)), 0);
    EXPECT_EQ(at(Vec3(0.f, 0.f, 110.f)), 1);

    // Half the size is now 20, so the probe at x 15 falls inside; the old box ended at x 1.
    leaf.size = Vec3(40.f);
    leaf.ShapeChanged();
    physics.SyncTransforms();
    EXPECT_EQ(at(Vec3(15.f, 0.f, 110.f)), 1) << "the larger box";
    // Leaf alone remains, so Doomed has left the count as well.
    EXPECT_EQ(physics.ColliderCount(), 1);
}

// Queries, the fixed step and a runner's frame allocate nothing once warm.
TEST(QueryTest, SteadyStateAllocatesNothing) {
    TestScene s;
    s.Ground();
    for (int i = 0; i < 300; ++i) {
        // The remainder of i picks x -20, 0 or 20: i = 4 gives x 0 and z 248.
        s.Box("Obstacle", Vec3(static_cast<float>(i % 3 - 1) * 20.f, 5.f, 100.f + 37.f * static_cast<float>(i)),
              Vec3(8.f, 10.f, 2.f));
        auto& coin = s.Box("Coin", Vec3(0.f, 4.f, 60.f + 13.f * static_cast<float>(i)), Vec3(1.f), engine::Layers::Coin);
        coin.isTrigger = true;
    }
    auto& runner = s.Runner(Vec3(0.f));
    runner.velocity = Vec3(0.f, 0.f, 150.f);
    auto& physics = engine::PhysicsWorld::Of(s.world);
    Collider* hits[10];
    RaycastHit rays[10];
    RaycastHit one;
    auto queries = [&] {
        const Vec3 p = runner.Owner().Position();
        physics.OverlapBox(p + Vec3(0.f, 4.5f, 0.f), Vec3(3.f, 5.f, 3.f), engine::IdentityQuat(), engine::AllLayers,
                           hits);
        physics.OverlapSphere(p, 30.f, engine::AllLayers, hits);
        physics.BoxCast(p - Vec3(0.f, 0.f, 10.f), Vec3(40.f, 40.f, 0.5f), Vec3(0.f, 0.f, -1.f), 2.5f,
                        engine::AllLayers, rays);
        physics.Raycast(p + Vec3(0.f, 1.f, 0.f), Vec3(0.f, -1.f, 0.f), 100.f, engine::AllLayers, one);
        physics.RaycastAll(p + Vec3(0.f, 20.f, 0.f), Vec3(0.f, 0.f, 1.f), 200.f, engine::AllLayers, rays);
        physics.SyncTransforms();
    };
    // Half a second of frames and queries lets buffers grow to their working size before counting
    // begins.
    for (int i = 0; i < 30; ++i) {
        s.world.Frame(1.f / 60);
        queries();
    }
    // Has to start after the warm-up, or those first allocations would be counted too.
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 120; ++i) {
        s.world.Frame(1.f / 60);
        queries();
    }
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace

namespace {
bool SameBits(const engine::WorldShape& a, const engine::WorldShape& b) {
    return a.kind == b.kind && std::memcmp(&a.center, &b.center, sizeof a.center) == 0 &&
           std::memcmp(a.axis, b.axis, sizeof a.axis) == 0 && std::memcmp(&a.half, &b.half, sizeof a.half) == 0 &&
           a.radius == b.radius && a.halfCore == b.halfCore;
}
}  // namespace

// A collider that only moves keeps the axes, sizes and alignment it had and
// works out its centre alone; whatever its object does next, the shape, its
// bounds and what the queries find must be those of a build from scratch.
TEST(QueryTest, ShapesRebuiltFromAMoveAreThoseOfAFullBuild) {
    TestScene s;
    auto& parent = s.world.CreateObject("Parent");
    auto& box = s.Box("Box", Vec3(0.f, 0.f, 10.f), Vec3(2.f, 4.f, 6.f));
    box.center = Vec3(0.5f, 1.f, -0.25f);
    box.Owner().SetParent(&parent, false);
    auto& physics = engine::PhysicsWorld::Of(s.world);
    struct Step {
        const char* name;
        void (*apply)(engine::SceneObject& parent, engine::BoxCollider& box);
        bool aligned;  // found by an axis-aligned query exactly at its bounds
    };
    const Step steps[] = {
        {"placed", [](engine::SceneObject&, engine::BoxCollider&) {}, true},
        {"moved", [](engine::SceneObject&, engine::BoxCollider& b) { b.Owner().SetLocalPosition({3.f, 0.f, 40.f}); },
         true},
        {"its parent moved",
         [](engine::SceneObject& p, engine::BoxCollider&) { p.SetPosition({-7.25f, 2.f, 100.f}); }, true},
        {"turned",
         [](engine::SceneObject&, engine::BoxCollider& b) {
             b.Owner().SetLocalRotation(engine::QuatFromEulerDegrees({0.f, 30.f, 0.f}));
         },
         false},
        {"moved while turned",
         [](engine::SceneObject& p, engine::BoxCollider&) { p.SetPosition({-7.25f, 2.f, 180.f}); }, false},
        {"turned back and scaled",
         [](engine::SceneObject&, engine::BoxCollider& b) {
             b.Owner().SetLocalRotation(engine::IdentityQuat());
             b.Owner().SetLocalScale({2.f, 1.f, 0.5f});
         },
         true},
        {"resized",
         [](engine::SceneObject&, engine::BoxCollider& b) {
             b.size = Vec3(1.f, 1.f, 1.f);
             b.ShapeChanged();
         },
         true},
        {"moved after the resize",
         [](engine::SceneObject&, engine::BoxCollider& b) { b.Owner().SetLocalPosition({0.f, 0.f, 60.f}); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(parent, box);
        physics.SyncTransforms();
        const engine::WorldShape fresh =
            engine::geom::MakeBox(box.Owner().LocalToWorld(), box.center, box.size);
        EXPECT_TRUE(SameBits(box.Shape(), fresh));
        const engine::Bounds want = engine::geom::ShapeBounds(fresh);
        const engine::Bounds got = box.Bounds();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
        // A box just inside one face: only an exact test of the turned box
        // tells it apart from the bounds, which it touches.
        Collider* hits[4];
        const Vec3 lo = want.min();
        const int n = physics.OverlapBox(lo + Vec3(0.01f), Vec3(0.005f), engine::IdentityQuat(), Bit(engine::Layers::Obstacle),
                                         hits);
        EXPECT_EQ(n == 1, step.aligned) << "the corner of the bounds is inside the box only when it is not turned";
    }
}

// Colliders moved a few at a time slide along the broad phase's lists; the
// lists (and so the order queries report in) must be the ones a world built
// with everything already in place makes, whichever way the moves went:
// forward, back, past many others, onto equal starts, into another tier.
TEST(QueryTest, MovedCollidersAreFiledAsAFreshWorldFilesThem) {
    struct Placed {
        Vec3 position;
        Vec3 size;
    };
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::vector<Placed> start, end;
    for (int i = 0; i < 120; ++i) {
        const Placed p{Vec3(unit(rng) * 20.f - 10.f, 0.f, std::floor(unit(rng) * 60.f) * 5.f),
                       Vec3(2.f, 2.f, i % 15 == 0 ? 100.f : 1.f + std::floor(unit(rng) * 4.f))};
        start.push_back(p);
        end.push_back(p);
    }
    // Where some of them go: small steps, long jumps both ways, a start equal
    // to others' (ties go by registration), a length that changes tier.
    for (int i = 0; i < 120; i += 3) end[i].position.z += (i % 2 ? 2.5f : -7.f) * static_cast<float>(i % 9);
    end[4].position.z = start[50].position.z;
    end[8].position.z += 250.f;
    end[10].position.z -= 250.f;
    end[12].size.z = 200.f;
    end[15].size.z = 1.f;

    auto order = [](TestScene& s) {
        std::vector<Collider*> found;
        engine::PhysicsWorld::Of(s.world).Candidates(engine::Bounds(Vec3(0.f, 0.f, 150.f), Vec3(1e5f)), found);
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->Owner().Name());
        return names;
    };
    TestScene moved, fresh;
    std::vector<engine::BoxCollider*> boxes;
    for (int i = 0; i < 120; ++i) {
        boxes.push_back(&moved.Box(("B" + std::to_string(i)).c_str(), start[i].position, start[i].size));
        fresh.Box(("B" + std::to_string(i)).c_str(), end[i].position, end[i].size);
    }
    auto& physics = engine::PhysicsWorld::Of(moved.world);
    physics.SyncTransforms();
    ASSERT_EQ(order(moved).size(), 120u);
    // A handful per sync, so each move is filed on its own rather than by a re-sort.
    // Colliders joining near the front meanwhile shift every entry after them,
    // so entries move after their places in the lists have changed.
    std::vector<engine::BoxCollider*> joined;
    for (int i = 0; i < 120; ++i) {
        boxes[i]->Owner().SetPosition(end[i].position);
        if (boxes[i]->size != end[i].size) {
            boxes[i]->size = end[i].size;
            boxes[i]->ShapeChanged();
        }
        if (i % 5 == 2) {
            joined.push_back(&moved.Box(("J" + std::to_string(i)).c_str(), Vec3(0.f, 0.f, static_cast<float>(i % 7)),
                                        Vec3(1.f)));
        }
        if (i % 5 == 4) {
            physics.SyncTransforms();
            order(moved);  // a query files what moved
        }
    }
    for (engine::BoxCollider* j : joined) j->SetEnabled(false);
    physics.SyncTransforms();
    EXPECT_EQ(order(moved), order(fresh));
}
