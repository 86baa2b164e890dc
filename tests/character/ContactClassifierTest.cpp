#include <gtest/gtest.h>

#include "character/ContactClassifier.h"

using namespace Tarnwick;
using engine::Bounds;
using engine::Vec3;

namespace {
// The runner's contact box: 4 wide, 9 tall, 4 deep, feet at 0.
const Bounds kBox = Bounds::FromMinMax({-2.f, 0.f, -2.f}, {2.f, 9.f, 2.f});

Bounds Span(float x0, float x1, float y0, float y1, float z0, float z1) {
    return Bounds::FromMinMax({x0, y0, z0}, {x1, y1, z1});
}
}  // namespace

// Each axis on its own, the others spanning the whole box: the side is read
// from the obstacle's edges, height and depth from where in the runner's box
// the overlap lies, with the thresholds the contact rules are written for.
TEST(ContactClassifier, ClassifiesEachAxisByWhereTheOverlapLies) {
    struct XCase {
        const char* name;
        float x0, x1;
        HitX want;
    };
    const XCase xs[] = {
        {"the runner is across the whole obstacle", -10.f, 10.f, HitX::Mid},
        {"touches its left edge", 1.9f, 21.9f, HitX::Left},
        {"touches its right edge", -21.9f, -1.9f, HitX::Right},
    };
    for (const XCase& c : xs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyHitX(Span(c.x0, c.x1, -1.f, 20.f, -10.f, 10.f), kBox), c.want);
    }
    struct YCase {
        const char* name;
        float y0, y1;
        HitY want;
    };
    const YCase ys[] = {
        {"a kerb under the feet", 0.f, 1.f, HitY::Low},
        {"knee high", 0.f, 5.f, HitY::Down},
        {"the whole height", 0.f, 9.f, HitY::Mid},
        {"a bar at head height", 7.f, 20.f, HitY::UP},
    };
    for (const YCase& c : ys) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyHitY(Span(-10.f, 10.f, c.y0, c.y1, -10.f, 10.f), kBox), c.want);
    }
    struct ZCase {
        const char* name;
        float z0, z1;
        HitZ want;
    };
    const ZCase zs[] = {
        {"just ahead", 1.5f, 10.f, HitZ::Forward},
        {"just behind", -10.f, -1.5f, HitZ::Backward},
        {"alongside", -10.f, 10.f, HitZ::Mid},
    };
    for (const ZCase& c : zs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyHitZ(Span(-10.f, 10.f, -1.f, 20.f, c.z0, c.z1), kBox), c.want);
    }
}
