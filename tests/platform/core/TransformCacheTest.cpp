#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"

using namespace engine;

namespace {
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Pose {
    Vec3 position;
    Vec3 eulerDegrees;
    Vec3 scale;
};

void Apply(SceneObject& o, const Pose& p) {
    o.SetLocalPosition(p.position);
    o.SetLocalRotation(QuatFromEulerDegrees(p.eulerDegrees));
    o.SetLocalScale(p.scale);
}

// The world matrix as the full products of translate, rotate and scale make it.
Mat4 Walked(const SceneObject& o) {
    const Mat4 local = glm::translate(Mat4(1.f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation()) *
                       glm::scale(Mat4(1.f), o.LocalScale());
    return o.Parent() ? Walked(*o.Parent()) * local : local;
}

struct Case {
    const char* name;
    Pose root, mid, leaf;
};
const Case kCases[] = {
    {"plain offsets", {{1.f, 2.f, 3.f}, {}, Vec3(1.f)}, {{0.f, 0.5f, 4.f}, {}, Vec3(1.f)}, {{-2.f, 0.f, 1.f}, {}, Vec3(1.f)}},
    {"turns and uneven scale",
     {{10.f, 0.f, 5.f}, {0.f, 90.f, 0.f}, {2.f, 2.f, 2.f}},
     {{0.3f, -1.7f, 12.25f}, {15.f, -40.f, 7.f}, {1.f, 0.5f, 3.f}},
     {{-4.f, 2.5f, 0.125f}, {-80.f, 10.f, 33.f}, {0.7f, 1.3f, 0.9f}}},
    {"negative zeros and a mirror",
     {{-0.f, 3.f, -0.f}, {0.f, 180.f, 0.f}, {-1.f, 1.f, 1.f}},
     {{-0.f, -0.f, -0.f}, {0.f, 0.f, 90.f}, {1.f, -2.f, 1.f}},
     {{-0.f, 1.f, -0.f}, {90.f, 0.f, 0.f}, {1.f, 1.f, -0.5f}}},
    {"far from the origin",
     {{0.f, 0.f, 9000.f}, {0.f, 0.f, 0.f}, Vec3(1.f)},
     {{-12.5f, 0.f, 437.31f}, {0.f, -3.f, 0.f}, Vec3(1.f)},
     {{0.01f, 0.02f, -0.03f}, {1.f, 2.f, 3.f}, Vec3(1.f)}},
};
}  // namespace

// Readers that ask only for the position, rotation or scale of a moved
// object skip its matrix; whichever is asked first, and whether the cache was
// built or not, every answer must be the same to the last bit, or play would
// depend on the order in which components happen to look.
TEST(TransformCache, PartsAskedAloneMatchTheBuiltCacheBitForBit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& root = world.CreateObject("root");
        auto& mid = world.CreateObject("mid", &root);
        auto& leaf = world.CreateObject("leaf", &mid);
        Apply(root, c.root);
        Apply(mid, c.mid);
        Apply(leaf, c.leaf);

        // Alone, with every cache on the chain stale.
        const Vec3 position = leaf.Position();
        const Quat rotation = leaf.Rotation();
        const Vec3 scale = leaf.LossyScale();
        // Then from the built cache.
        const Mat4& matrix = leaf.LocalToWorld();
        EXPECT_TRUE(SameBits(position, Vec3(matrix[3])));
        EXPECT_TRUE(SameBits(position, leaf.Position()));
        EXPECT_TRUE(SameBits(rotation, leaf.Rotation()));
        EXPECT_TRUE(SameBits(scale, leaf.LossyScale()));
        EXPECT_TRUE(SameBits(rotation, root.Rotation() * mid.LocalRotation() * leaf.LocalRotation()));

        // Only the leaf moves, as a followed object does every frame: its
        // parent's cache stays, its own is stale.
        leaf.SetLocalPosition(leaf.LocalPosition() + Vec3(0.25f, -0.f, 1.5f));
        const Vec3 moved = leaf.Position();
        EXPECT_TRUE(SameBits(moved, Vec3(leaf.LocalToWorld()[3])));

        // The cheaper build agrees with the full products (a zero's sign aside).
        const Mat4 walked = Walked(leaf);
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                EXPECT_FLOAT_EQ(leaf.LocalToWorld()[col][row], walked[col][row]) << col << "," << row;
            }
        }
        EXPECT_NEAR(glm::distance(leaf.TransformPoint({1.f, -2.f, 3.f}), Vec3(walked * Vec4(1.f, -2.f, 3.f, 1.f))), 0.f,
                    1e-3f);
        EXPECT_NEAR(glm::distance(leaf.InverseTransformPoint(leaf.TransformPoint({1.f, -2.f, 3.f})), Vec3(1.f, -2.f, 3.f)),
                    0.f, 1e-3f);
    }
}

TEST(TransformCache, AStaleAncestorIsSeenThroughTheChain) {
    World world;
    auto& root = world.CreateObject("root");
    auto& mid = world.CreateObject("mid", &root);
    auto& leaf = world.CreateObject("leaf", &mid);
    mid.SetLocalPosition({0.f, 0.f, 10.f});
    leaf.SetLocalPosition({1.f, 0.f, 0.f});
    EXPECT_EQ(leaf.Position(), Vec3(1.f, 0.f, 10.f));
    const std::uint32_t version = leaf.TransformVersion();

    root.SetLocalRotation(QuatFromEulerDegrees({0.f, 90.f, 0.f}));
    EXPECT_NE(leaf.TransformVersion(), version) << "a parent's move changes its children's version";
    EXPECT_NEAR(glm::distance(leaf.Position(), Vec3(10.f, 0.f, -1.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(leaf.Forward(), Vec3(1.f, 0.f, 0.f)), 0.f, 1e-5f);
    root.SetLocalScale(Vec3(2.f));
    EXPECT_EQ(leaf.LossyScale(), Vec3(2.f));
    EXPECT_NEAR(glm::distance(leaf.Position(), Vec3(20.f, 0.f, -2.f)), 0.f, 1e-4f);
}
