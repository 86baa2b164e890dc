#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Shape.h"

namespace {

using engine::ShapeKind;
using engine::Vec3;
using engine::WorldShape;
using engine::geom::SegmentContact;

// The mover's former nearest-point search, kept as an independent reference:
// the distance to a convex shape is unimodal along the segment, so a long
// golden-section search gets within rounding of the minimum, only slowly.
float SearchedDistance(const WorldShape& s, Vec3 a, Vec3 b) {
    auto at = [&](float t) {
        const Vec3 p = a + (b - a) * t;
        const Vec3 d = p - engine::geom::ClosestPoint(s, p);
        return glm::dot(d, d);
    };
    float best = std::min(at(0.f), at(1.f));
    constexpr float g = 0.61803398875f;
    float lo = 0.f, hi = 1.f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < 60; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = at(x2);
        }
    }
    best = std::min(best, at((lo + hi) * 0.5f));
    return std::sqrt(best);
}

// What every answer must satisfy whatever the shape: the reported points lie
// on the segment and on the shape, and are `distance` apart.
void ExpectConsistent(const WorldShape& s, Vec3 a, Vec3 b, const SegmentContact& c) {
    const Vec3 back = engine::geom::ClosestPoint(s, c.onShape);
    EXPECT_LT(glm::length(back - c.onShape), 1e-3f) << "onShape lies off the shape";
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? glm::dot(c.onSegment - a, ab) / len2 : 0.f;
    EXPECT_LT(glm::length(a + ab * std::clamp(t, 0.f, 1.f) - c.onSegment), 1e-3f) << "onSegment lies off the segment";
    if (c.distance > 0.f) {
        EXPECT_NEAR(glm::length(c.onSegment - c.onShape), c.distance, 1e-3f);
    }
}

TEST(ShapeTest, SegmentDistanceMatchesTheSearchOnRandomShapes) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::uniform_real_distribution<float> size(0.2f, 12.f);
    auto vec = [&](float scale) { return Vec3(unit(rng), unit(rng), unit(rng)) * scale; };
    const ShapeKind kinds[] = {ShapeKind::Box, ShapeKind::Wedge, ShapeKind::Capsule};
    for (ShapeKind kind : kinds) {
        int touching = 0;
        for (int i = 0; i < 4000; ++i) {
            WorldShape s;
            if (kind == ShapeKind::Capsule) {
                s = engine::geom::MakeCapsule(vec(20.f), size(rng) * 0.5f, size(rng));
            } else {
                const engine::Quat q = glm::normalize(engine::Quat(unit(rng), unit(rng), unit(rng), unit(rng)));
                s = engine::geom::MakeOrientedBox(vec(20.f), Vec3(size(rng), size(rng), size(rng)), q);
                s.kind = kind;
            }
            // Mostly segments near the shape, some long ones passing by, and
            // some with both ends on one spot.
            const Vec3 a = s.center + vec(30.f);
            const Vec3 b = i % 10 == 0 ? a : a + vec(i % 3 == 0 ? 80.f : 15.f);
            const SegmentContact exact = engine::geom::ClosestToSegment(s, a, b);
            const float searched = SearchedDistance(s, a, b);
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " case " + std::to_string(i));
            EXPECT_NEAR(exact.distance, searched, 2e-3f + 1e-4f * searched);
            ExpectConsistent(s, a, b, exact);
            if (exact.distance == 0.f) ++touching;
        }
        EXPECT_GT(touching, 25) << "the random cases should include segments entering the shape";
    }
}

// The mover's early answer for boxes: when it says a swept sphere reaches
// no deeper than the slop, the exact distance agrees; otherwise it hands
// back the exact answer to the bit. Capsules resting on a box, off by a hair
// either way, are the cases the floor must not get wrong.
TEST(ShapeTest, SegmentApartAnswerAgreesWithTheExactDistance) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::uniform_real_distribution<float> size(0.2f, 400.f);
    auto vec = [&](float scale) { return Vec3(unit(rng), unit(rng), unit(rng)) * scale; };
    int apartSeen = 0, restingApart = 0;
    for (int i = 0; i < 6000; ++i) {
        const bool aligned = i % 2 == 0;
        const engine::Quat q = aligned ? engine::IdentityQuat()
                                       : glm::normalize(engine::Quat(unit(rng), unit(rng), unit(rng), unit(rng)));
        const Vec3 half(size(rng) * 0.5f, size(rng) * 0.05f, size(rng) * 0.5f);
        const WorldShape box = engine::geom::MakeOrientedBox(vec(3000.f), half, q);
        const float radius = 1.5f, halfCore = 3.f;
        Vec3 mid = box.center + vec(half.x + 10.f);
        if (i % 3 == 0) {
            // Standing on top, as the mover leaves a grounded capsule: feet on the face give or take a few ulps.
            mid = box.center + Vec3(unit(rng) * half.x, half.y + halfCore + radius, unit(rng) * half.z);
            mid.y = std::nextafter(mid.y, unit(rng) < 0.f ? -1e9f : 1e9f);
        }
        const Vec3 a = mid - Vec3(0.f, halfCore, 0.f), b = mid + Vec3(0.f, halfCore, 0.f);
        for (float slop : {0.f, 1e-4f, 1e-2f}) {
            SCOPED_TRACE("case " + std::to_string(i) + " slop " + std::to_string(slop));
            bool apart = true;
            const SegmentContact got = engine::geom::ClosestToSegmentOrApart(box, a, b, radius, slop, apart);
            const SegmentContact exact = engine::geom::ClosestToSegment(box, a, b);
            if (apart) {
                ++apartSeen;
                if (i % 3 == 0 && aligned) ++restingApart;
                EXPECT_GT(exact.distance, 1e-5f);
                EXPECT_LE(radius - exact.distance, slop);
            } else {
                EXPECT_EQ(std::memcmp(&got.distance, &exact.distance, sizeof got.distance), 0);
                EXPECT_EQ(std::memcmp(&got.onSegment, &exact.onSegment, sizeof got.onSegment), 0);
                EXPECT_EQ(std::memcmp(&got.onShape, &exact.onShape, sizeof got.onShape), 0);
            }
        }
    }
    EXPECT_GT(apartSeen, 1000);
    EXPECT_GT(restingApart, 100) << "capsules resting on a box should be answered early";
}

TEST(ShapeTest, SegmentDistanceAtFacesEdgesAndSlopes) {
    const WorldShape box = engine::geom::MakeOrientedBox(Vec3(0.f), Vec3(2.f, 3.f, 4.f), engine::IdentityQuat());
    WorldShape wedge = box;
    wedge.kind = ShapeKind::Wedge;  // slope from (y -3, z -4) up to (y 3, z 4)
    const WorldShape turned =
        engine::geom::MakeOrientedBox(Vec3(10.f, 0.f, 0.f), Vec3(1.f), engine::QuatFromEulerDegrees(Vec3(0.f, 45.f, 0.f)));
    struct Case {
        const char* name;
        const WorldShape* shape;
        Vec3 a, b;
        float distance;
    };
    const Case cases[] = {
        // Parallel to a face: every point of the overlap is nearest, any will do.
        {"alongside a face", &box, Vec3(5.f, -10.f, 0.f), Vec3(5.f, 10.f, 0.f), 3.f},
        {"past an edge", &box, Vec3(4.f, 5.f, -10.f), Vec3(4.f, 5.f, 10.f), std::sqrt(8.f)},
        {"towards a corner", &box, Vec3(3.f, 4.f, 5.f), Vec3(9.f, 9.f, 9.f), std::sqrt(3.f)},
        {"through the box", &box, Vec3(-10.f, 0.5f, 0.f), Vec3(10.f, 0.5f, 0.f), 0.f},
        {"ending inside", &box, Vec3(0.f, 0.f, 20.f), Vec3(0.f, 0.f, 1.f), 0.f},
        {"a point", &box, Vec3(0.f, 7.f, 0.f), Vec3(0.f, 7.f, 0.f), 4.f},
        {"a turned box's corner", &turned, Vec3(10.f + std::sqrt(2.f) + 1.f, -5.f, 0.f),
         Vec3(10.f + std::sqrt(2.f) + 1.f, 5.f, 0.f), 1.f},
        // Above the slope's middle: the slope's normal is (0, 4, -3) / 5.
        {"above the slope", &wedge, Vec3(-1.f, 4.f, -3.f), Vec3(1.f, 4.f, -3.f), 5.f},
        {"over the top edge", &wedge, Vec3(-1.f, 5.f, 6.f), Vec3(1.f, 5.f, 6.f), std::sqrt(8.f)},
        {"into the slope", &wedge, Vec3(0.f, 4.f, -3.f), Vec3(0.f, -2.5f, -3.f), 0.f},
        {"under the wedge", &wedge, Vec3(-10.f, -4.f, 0.f), Vec3(10.f, -4.f, 0.f), 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SegmentContact got = engine::geom::ClosestToSegment(*c.shape, c.a, c.b);
        EXPECT_NEAR(got.distance, c.distance, 1e-4f);
        ExpectConsistent(*c.shape, c.a, c.b, got);
    }
}

// Boxes along the world axes, either way round or with their axes swapped,
// overlap as their bounds do: faces that touch count, a hair's gap does not.
TEST(ShapeTest, BoxesAlongTheAxesOverlapAsTheirBounds) {
    WorldShape swapped;  // local X along world Z, local Z along world -X
    swapped.center = Vec3(0.f);
    swapped.axis[0] = Vec3(0.f, 0.f, 1.f);
    swapped.axis[1] = Vec3(0.f, 1.f, 0.f);
    swapped.axis[2] = Vec3(-1.f, 0.f, 0.f);
    swapped.half = Vec3(5.f, 1.f, 2.f);  // 4 wide along X, 10 long along Z
    WorldShape mirrored = engine::geom::MakeOrientedBox(Vec3(0.f), Vec3(2.f, 1.f, 5.f), engine::IdentityQuat());
    mirrored.axis[0] = Vec3(-1.f, 0.f, 0.f);
    EXPECT_TRUE(engine::geom::IsAxisAligned(swapped));
    EXPECT_TRUE(engine::geom::IsAxisAligned(mirrored));
    struct Case {
        const char* name;
        Vec3 center, half;
        bool overlaps;
    };
    const float beyond = std::nextafter(3.f, 4.f);
    const Case cases[] = {
        {"inside", Vec3(0.f), Vec3(0.5f), true},
        {"touching the +X face", Vec3(3.f, 0.f, 0.f), Vec3(1.f), true},
        {"a hair past the +X face", Vec3(beyond, 0.f, 0.f), Vec3(1.f), false},
        {"touching the far end along Z", Vec3(0.f, 0.f, 6.f), Vec3(1.f), true},
        {"past the end along Z", Vec3(0.f, 0.f, 6.5f), Vec3(1.f), false},
        {"wide but above", Vec3(0.f, 3.5f, 0.f), Vec3(50.f, 2.f, 50.f), false},
        {"crossing through", Vec3(0.f), Vec3(100.f, 0.1f, 0.1f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldShape probe = engine::geom::MakeOrientedBox(c.center, c.half, engine::IdentityQuat());
        for (const WorldShape* box : {&swapped, &mirrored}) {
            EXPECT_EQ(engine::geom::Overlaps(*box, probe), c.overlaps);
            EXPECT_EQ(engine::geom::Overlaps(probe, *box), c.overlaps);
            // The same boxes turned a little take the general test: the same
            // answer wherever the turn cannot matter.
            if (c.center == Vec3(0.f)) {
                const WorldShape turned = engine::geom::MakeOrientedBox(
                    c.center, c.half, engine::QuatFromEulerDegrees(Vec3(0.f, 0.01f, 0.f)));
                EXPECT_FALSE(engine::geom::IsAxisAligned(turned));
                EXPECT_EQ(engine::geom::Overlaps(*box, turned), c.overlaps);
            }
        }
    }
}

// Sweeps of boxes on the default axes along an axis are answered without
// the general test; they must give its hit, distance and normal to the bit.
// The same boxes with a signed zero in an axis (the same box to every sum)
// still take the general test, which is the reference.
TEST(ShapeTest, BoxSweepsAlongAnAxisAnswerAsTheGeneralTest) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> at(-30.f, 30.f), size(0.f, 12.f), far(-3000.f, 3000.f), unit(0.f, 1.f);
    auto general = [](WorldShape s) {
        s.axis[0] = Vec3(1.f, -0.f, 0.f);
        return s;
    };
    int hits = 0, atOnce = 0;
    for (int n = 0; n < 20000; ++n) {
        // Coordinates near the origin and far down the track (coarser rounding),
        // half sizes of zero included, spans that just touch included.
        const Vec3 base(0.f, 0.f, n % 2 ? far(rng) : 0.f);
        const WorldShape target = engine::geom::MakeOrientedBox(
            base + Vec3(at(rng), at(rng), at(rng)), Vec3(size(rng), n % 7 == 0 ? 0.f : size(rng), size(rng)),
            engine::IdentityQuat());
        WorldShape box = engine::geom::MakeOrientedBox(base + Vec3(at(rng), at(rng), at(rng)),
                                                       Vec3(size(rng), size(rng), size(rng)), engine::IdentityQuat());
        if (n % 5 == 0) box.center.x = target.center.x + target.half.x + box.half.x;  // touching across
        const int k = n % 3;
        Vec3 dir(0.f);
        dir[k] = unit(rng) < 0.5f ? -1.f : 1.f;
        const float reach = unit(rng) * 60.f;
        float d1 = -1.f, d2 = -1.f;
        Vec3 n1(9.f), n2(9.f);
        const bool h1 = engine::geom::BoxSweep(target, box, dir, reach, d1, n1);
        const bool h2 = engine::geom::BoxSweep(general(target), general(box), dir, reach, d2, n2);
        ASSERT_EQ(h1, h2) << "sweep " << n;
        if (!h1) continue;
        ++hits;
        if (d1 == 0.f) ++atOnce;
        ASSERT_EQ(std::memcmp(&d1, &d2, sizeof d1), 0) << "sweep " << n << ": " << d1 << " against " << d2;
        ASSERT_EQ(n1, n2) << "sweep " << n;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(atOnce, 100);
    EXPECT_GT(hits - atOnce, 500);
}

}  // namespace

// Boxes without a turn skip rotating their axes; they must come out exactly
// as turned ones would, or a query's answer would hang on how it was built.
TEST(ShapeTest, AnUnturnedBoxHasTheAxesATurnByTheIdentityGives) {
    const engine::Quat identities[] = {engine::IdentityQuat(), engine::Quat(1.f, -0.f, 0.f, -0.f)};
    for (const engine::Quat& q : identities) {
        const WorldShape box = engine::geom::MakeOrientedBox(Vec3(3.f, -2.f, 7.f), Vec3(-1.5f, 2.f, 0.25f), q);
        const Vec3 units[3] = {Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 1.f)};
        for (int i = 0; i < 3; ++i) {
            const Vec3 turned = q * units[i];
            EXPECT_EQ(std::memcmp(&box.axis[i], &turned, sizeof turned), 0) << i;
        }
        EXPECT_EQ(box.half, Vec3(1.5f, 2.f, 0.25f));
        EXPECT_TRUE(engine::geom::IsAxisAligned(box));
        const engine::Bounds b = engine::geom::ShapeBounds(box);
        EXPECT_EQ(b.min(), Vec3(1.5f, -4.f, 6.75f));
        EXPECT_EQ(b.max(), Vec3(4.5f, 0.f, 7.25f));
    }
}
