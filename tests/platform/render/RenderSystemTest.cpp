// The render layer without a GPU: draw lists, instancing, culling, particles,
// the bend and the built-in meshes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "support/AllocationCounter.h"
#include "platform/render/RenderSystem.h"
#include "support/Frames.h"

namespace {
using namespace engine;

// Each test gets its own world with a camera, adds renderers, calls Build and reads the list or
// the stats of that build. Materials and meshes are reached through static calls instead, so a
// test that changes a setting there must put it back.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>();
        cam.SetPosition({0.f, 20.f, -40.f});
    }
    MeshRenderer& Add(MeshKind mesh, MaterialId material, Vec3 position) {
        SceneObject& o = world.CreateObject("r");
        o.SetPosition(position);
        return o.AddComponent<MeshRenderer>(mesh, material);
    }
    // The frame comes first so that added, switched and destroyed objects have settled before the
    // list is gathered. The list is returned by reference from the render system, so read it
    // before building again.
    const DrawList& Build() {
        world.Frame(1.f / 60.f);
        return RenderSystem::Of(world).BuildDrawList(540, 960);
    }
    // The cast is needed because Of takes a non-const world; nothing is changed through it.
    const RenderStats& Stats() const { return RenderSystem::Of(const_cast<World&>(world)).Stats(); }

    World world;
};

TEST_F(RenderSystemTest, DrawCallsStayFlatAsInstancesAreAdded) {
    const MaterialId gold = Materials::Color(0xffd21f);
    const MaterialId red = Materials::Color(0xff0000);
    struct Case {
        int coins;
    };
    const Case cases[] = {{1}, {10}, {500}};
    int added = 0;
    // Objects pile up from case to case: the cylinders are topped up to the wanted number and one
    // more box is added each time. The loop variable must stay a reference, because the box count
    // comes from its address: in the third case the index is 2, so 3 boxes and 503 instances are
    // expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        for (; added < c.coins; ++added) Add(MeshKind::Cylinder, gold, {0.f, 5.f, static_cast<float>(added)});
        Add(MeshKind::Box, red, {0.f, 0.f, 10.f});
        const DrawList& list = Build();
        EXPECT_EQ(Stats().drawCalls, 2);
        ASSERT_EQ(list.batches.size(), 2u);
        const std::size_t boxes = static_cast<std::size_t>(&c - cases) + 1;
        EXPECT_EQ(Stats().instances, static_cast<std::size_t>(c.coins) + boxes);
        // A box has six faces of two triangles, hence 12 for each box on top of the cylinders' own
        // count.
        EXPECT_EQ(Stats().triangles, static_cast<std::size_t>(c.coins) * Meshes::Get(MeshOf(MeshKind::Cylinder)).TriangleCount() +
                                         boxes * 12u);
    }
}

TEST_F(RenderSystemTest, BatchesCoverEveryInstanceOnceAndTransparentComeLast) {
    Material glass;
    glass.color = Vec4(1.f, 1.f, 1.f, 0.3f);
    glass.transparent = true;
    const MaterialId clear = Materials::Get(glass);
    // Added first, so that coming last in the list cannot be an accident of insertion order.
    Add(MeshKind::Quad, clear, {0.f, 0.f, 5.f});
    Add(MeshKind::Box, Materials::Color(0x00ff00), {0.f, 0.f, 5.f});
    Add(MeshKind::Sphere, Materials::Color(0x0000ff), {0.f, 0.f, 5.f});
    Add(MeshKind::Box, Materials::Color(0x00ff00), {3.f, 0.f, 5.f});
    const DrawList& list = Build();
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_TRUE(Materials::Find(list.batches.back().material).transparent);
    std::uint32_t next = 0;
    // Batches must tile the instance array with no gap or overlap, since each draws a plain range
    // of it. Counts of 2, 1 and 1, for example, have to start at 0, 2 and 3 and end at 4.
    for (const DrawBatch& b : list.batches) {
        EXPECT_EQ(b.firstInstance, next);
        next += b.instanceCount;
    }
    EXPECT_EQ(next, list.instances.size());
    EXPECT_EQ(list.instances.size(), 4u);
}

// Opaque batches, and the instances in each, come nearest the camera first
// so the depth test rejects hidden pixels before they are shaded. Boxes of
// two colours are one draw: the colour is in each instance's tint.
TEST_F(RenderSystemTest, OpaqueDrawsGoNearestFirst) {
    const MaterialId red = Materials::Color(0xff0000), green = Materials::Color(0x00ff00);
    Material glass;
    glass.color = Vec4(1.f, 1.f, 1.f, 0.3f);
    glass.transparent = true;
    const MaterialId clear = Materials::Get(glass);
    // The camera stands at z -40 looking down +Z.
    Add(MeshKind::Quad, clear, {0.f, 0.f, -30.f});  // nearest of all, still last
    Add(MeshKind::Sphere, green, {0.f, 0.f, 20.f});
    Add(MeshKind::Box, red, {0.f, 0.f, 300.f});
    Add(MeshKind::Box, green, {5.f, 0.f, 120.f});
    Add(MeshKind::Box, red, {0.f, 0.f, 10.f});
    Add(MeshKind::Box, green, {-5.f, 0.f, 40.f});
    Add(MeshKind::Box, red, {0.f, 0.f, 80.f});
    const DrawList& list = Build();
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].mesh, MeshOf(MeshKind::Box));  // its nearest (z 10) is nearer than the sphere (z 20)
    EXPECT_EQ(list.batches[1].mesh, MeshOf(MeshKind::Sphere));
    EXPECT_EQ(list.batches[2].material, clear);
    // Sorting happens at two levels. The five boxes run 10 to 300 inside their batch, and the
    // sphere at 20 follows them all because a batch is placed by its nearest instance. The quad at
    // -30 is nearest of all but see-through, so it ends the list.
    const float expectedZ[] = {10.f, 40.f, 80.f, 120.f, 300.f, 20.f, -30.f};
    const Vec4 r(1.f, 0.f, 0.f, 1.f), g(0.f, 1.f, 0.f, 1.f);
    const Vec4 expectedTint[] = {r, g, r, g, r, g, glass.color};
    ASSERT_EQ(list.instances.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        // Column 3 of the matrix is the translation, which identifies the renderer an instance
        // came from.
        EXPECT_EQ(list.instances[i].model[3].z, expectedZ[i]) << "instance " << i;
        EXPECT_EQ(list.instances[i].tint, expectedTint[i]) << "instance " << i;
    }
}

// Materials share a draw unless they bend, blend or fade differently; each
// instance carries its material's colour as drawn (a colour swap applied)
// times the renderer's tint, and its unlit and fog amounts.
TEST_F(RenderSystemTest, ColoursLightAndFogRideInTheInstances) {
    Material lamp;
    lamp.color = Vec4(1.f, 0.9f, 0.5f, 1.f);
    lamp.unlit = 1.f;
    Material far;
    far.color = Vec4(0.2f, 0.3f, 0.4f, 1.f);
    far.fog = 0.5f;
    Material shadow;
    shadow.color = Vec4(0.f, 0.f, 0.f, 0.4f);
    shadow.transparent = true;
    shadow.blob = true;
    struct Case {
        const char* name;
        MaterialId material;
        Vec4 tint;  // the renderer's
        Vec4 drawn;
    };
    // The orange row shows the product: green is 0x80, so 128/255 times the tint of 0.5 gives
    // 64/255, and alpha is halved too. That half alpha does not move the box to the see-through
    // batch, because the material decides the batch and not the tint.
    const Case cases[] = {
        {"lit blue", Materials::Color(0x0000ff), Vec4(1.f), Vec4(0.f, 0.f, 1.f, 1.f)},
        {"lit orange, half tinted", Materials::Color(0xff8000), Vec4(0.5f), Vec4(0.5f, 64.f / 255.f, 0.f, 0.5f)},
        {"swapped red draws as cyan", Materials::Color(0xff0000), Vec4(1.f), Vec4(0.f, 1.f, 1.f, 1.f)},
        {"unlit lamp", Materials::Get(lamp), Vec4(1.f), lamp.color},
        {"skyline fog", Materials::Get(far), Vec4(1.f), far.color},
        {"blob shadow", Materials::Get(shadow), Vec4(1.f), shadow.color},
    };
    // Set after the materials were made, so the swap has to be applied when the list is built. The
    // material itself keeps its red.
    Materials::SetColourSwaps({{0xff0000, 0x00ffff}});
    float z = 10.f;
    // Depth doubles as a key: the six boxes stand at z 20, 30 and so on to 70, and the loop below
    // steps through the same values to find each one again.
    for (const Case& c : cases) Add(MeshKind::Box, c.material, {0.f, 0.f, z += 10.f}).tint = c.tint;
    const DrawList& list = Build();
    // Swaps are shared by the whole process. They are cleared before the first ASSERT, which would
    // leave the test on failure and let them leak into later tests. The list already built keeps
    // its colours.
    Materials::SetColourSwaps({});
    ASSERT_EQ(list.batches.size(), 2u) << "boxes, shadows";
    z = 10.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.f;
        // Sorting may have moved the instance, so it is found by depth and not by its place in the
        // table.
        const auto it = std::find_if(list.instances.begin(), list.instances.end(),
                                     [z](const engine::InstanceData& d) { return d.model[3].z == z; });
        ASSERT_NE(it, list.instances.end());
        EXPECT_EQ(it->tint, c.drawn);
        const Material& own = Materials::Find(c.material);
        EXPECT_EQ(it->shade, engine::Vec2(own.unlit, own.fog));
        const std::size_t at = static_cast<std::size_t>(it - list.instances.begin());
        // A batch owns the half-open range from its first instance up to first plus count, so the
        // instance's index picks exactly one.
        const auto batch = std::find_if(list.batches.begin(), list.batches.end(), [at](const DrawBatch& b) {
            return at >= b.firstInstance && at < b.firstInstance + b.instanceCount;
        });
        ASSERT_NE(batch, list.batches.end());
        // The batch's material stands for all that share the draw and may differ from the
        // instance's own in colour, unlit or fog. Bend, transparency and blob have to agree,
        // because they are not carried in the instance.
        const Material& shading = Materials::Find(batch->material);
        EXPECT_EQ(shading.bend, own.bend);
        EXPECT_EQ(shading.transparent, own.transparent);
        EXPECT_EQ(shading.blob, own.blob);
    }
}

// A window builds the list every frame: once warm, with groups reordering
// as things move, building it allocates nothing.
TEST_F(RenderSystemTest, BuildingTheListAllocatesNothingOnceWarm) {
    Material glass;
    glass.color = Vec4(0.5f, 0.8f, 1.f, 0.4f);
    glass.transparent = true;
    const MaterialId kinds[] = {Materials::Color(0xff0000), Materials::Color(0x00ff00), Materials::Get(glass)};
    const MeshKind meshes[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Quad};
    std::vector<MeshRenderer*> all;
    // Stepping by 4 and by 3 pairs each mesh with each material, five times over in 60 objects.
    // Depth runs from 10 to 423.
    for (int i = 0; i < 60; ++i)
        all.push_back(&Add(meshes[i % 4], kinds[i % 3], {static_cast<float>(i % 5), 0.f, 10.f + 7.f * static_cast<float>(i)}));
    // The first builds may grow the buffers, so they happen before counting starts.
    Build();
    Build();
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int f = 0; f < 50; ++f) {
            // Far ones come near and near ones go far, so the groups change order.
            for (MeshRenderer* r : all) {
                Vec3 p = r->Owner().Position();
                // Each pass brings a box 9 nearer until it is under 20, then throws it back to
                // 430. At 19 it jumps to 430, at 20 it goes to 11, so it stays in front of the
                // camera and the instance count holds steady.
                p.z = p.z < 20.f ? 430.f : p.z - 9.f;
                r->Owner().SetPosition(p);
            }
            // Called directly instead of through Build, so that the world's frame is left out of
            // the count.
            RenderSystem::Of(world).BuildDrawList(540, 960);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // Red and green boxes merge into one lit draw, which leaves two draws for each of the four
    // meshes.
    EXPECT_EQ(Stats().drawCalls, 8) << "four meshes, lit and see-through";
}

TEST_F(RenderSystemTest, OnlyActiveEnabledRenderersInViewAreDrawn) {
    const MaterialId m = Materials::Color(0x336699);
    MeshRenderer& shown = Add(MeshKind::Box, m, {0.f, 0.f, 0.f});
    MeshRenderer& disabled = Add(MeshKind::Box, m, {1.f, 0.f, 0.f});
    MeshRenderer& inactive = Add(MeshKind::Box, m, {2.f, 0.f, 0.f});
    MeshRenderer& destroyed = Add(MeshKind::Box, m, {3.f, 0.f, 0.f});
    Add(MeshKind::Box, m, {0.f, 0.f, -200.f});  // behind the camera
    Add(MeshKind::Box, m, {0.f, 0.f, 5000.f});  // past the far plane
    disabled.SetEnabled(false);
    inactive.Owner().SetActive(false);
    world.Destroy(destroyed.Owner());
    Build();
    EXPECT_EQ(Stats().instances, 1u);
    // Culled means tested and found out of view. The disabled, inactive and destroyed renderers
    // are skipped without being counted: of six added, one is drawn, two are culled and three
    // appear nowhere.
    EXPECT_EQ(Stats().culled, 2u);
    // The boxes differ in x, so this tells which one was drawn.
    EXPECT_EQ(RenderSystem::Of(world).LastDrawList().instances[0].model[3].x, shown.Owner().Position().x);

    disabled.SetEnabled(true);
    inactive.Owner().SetActive(true);
    Build();
    // The two switched back on return beside the first; the destroyed one does not.
    EXPECT_EQ(Stats().instances, 3u);
}

TEST_F(RenderSystemTest, InstanceCarriesTheTransformTintAndLocalMatrix) {
    MeshRenderer& r = Add(MeshKind::Box, Materials::Color(0xffffff), {4.f, 5.f, 6.f});
    r.Owner().SetLocalScale({2.f, 3.f, 4.f});
    r.tint = Vec4(0.5f, 0.25f, 1.f, 1.f);
    r.localMatrix[3] = Vec4(0.f, 0.5f, 0.f, 1.f);  // lift by half a unit before scaling
    const DrawList& list = Build();
    ASSERT_EQ(list.instances.size(), 1u);
    // The local matrix is applied first and the owner's transform after it, so the lift is scaled
    // along with the mesh: 0.5 times the y scale of 3 raises the box from 5 to 6.5. In the other
    // order it would stop at 5.5.
    const Mat4& m = list.instances[0].model;
    EXPECT_NEAR(m[3].x, 4.f, 1e-5f);
    EXPECT_NEAR(m[3].y, 5.f + 1.5f, 1e-5f);
    EXPECT_NEAR(m[0].x, 2.f, 1e-5f);
    EXPECT_EQ(list.instances[0].tint, r.tint);
}

TEST_F(RenderSystemTest, ViewLooksDownPositiveZWithXToTheRight) {
    const ViewData v = RenderSystem::ComputeView(540, 960);
    auto clip = [&](Vec3 p) {
        // Dividing by w turns clip space into the -1 to 1 range, where x grows to the right, y
        // upwards and z with depth.
        const Vec4 c = v.viewProjection * Vec4(p, 1.f);
        return Vec3(c) / c.w;
    };
    const Vec3 ahead = clip({0.f, 20.f, 100.f});
    EXPECT_NEAR(ahead.x, 0.f, 1e-4f);
    EXPECT_GT(ahead.z, -1.f);
    EXPECT_LT(ahead.z, 1.f);
    EXPECT_GT(clip({10.f, 20.f, 100.f}).x, 0.f);
    EXPECT_GT(clip({0.f, 30.f, 100.f}).y, 0.f);
    // Farther things are deeper.
    EXPECT_GT(clip({0.f, 20.f, 1000.f}).z, ahead.z);
}

TEST(CurvedWorld, BendPointTable) {
    struct Case {
        const char* name;
        // Filled in the order vertical size, vertical offset, horizontal size, horizontal offset.
        BendParameters bend;
        Vec3 point;
        Vec3 expected;
    };
    const Vec3 cam(0.f, 20.f, 100.f);
    // The camera is at z 100, so a point at 1100 is 1000 away: 0.1 x 1000 x 1000 / 1000 lowers it
    // by 100. An offset of 500 leaves 500 to square and gives 25. A distance short of the offset
    // must count as zero, since squaring would otherwise bend it: 300 against 500 would still give
    // 4. The z coordinate is never changed.
    const Case cases[] = {
        {"no bend", {}, {5.f, 1.f, 1100.f}, {5.f, 1.f, 1100.f}},
        {"down by size x d^2 / 1000", {0.1f, 0.f, 0.f, 0.f}, {0.f, 0.f, 1100.f}, {0.f, -100.f, 1100.f}},
        {"sideways by the sign of its size", {0.f, 0.f, -0.1f, 0.f}, {0.f, 0.f, 1100.f}, {-100.f, 0.f, 1100.f}},
        {"offset delays the bend", {0.1f, 500.f, 0.f, 0.f}, {0.f, 0.f, 1100.f}, {0.f, -25.f, 1100.f}},
        {"inside the offset nothing moves", {0.1f, 500.f, 0.1f, 2000.f}, {0.f, 0.f, 400.f}, {0.f, 0.f, 400.f}},
        {"behind the camera nothing moves", {0.1f, 0.f, 0.1f, 0.f}, {3.f, 2.f, 50.f}, {3.f, 2.f, 50.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got = BendPoint(c.point, cam, c.bend);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
    }
}

TEST(CurvedWorld, ValuesReachTheRendererOnlyOnManualUpdate) {
    // The applied bend is static and outlives the world, so it is cleared both before the test and
    // at its end.
    CurvedWorldController::ResetApplied();
    World world;
    CurvedWorldController& c = world.CreateObject("bend").AddComponent<CurvedWorldController>();
    c.bendVerticalSize = 0.2f;
    c.bendHorizontalOffset = 30.f;
    // Setting the fields touches the component alone; the applied values stay at zero until the
    // update copies them.
    EXPECT_EQ(CurvedWorldController::Applied().verticalSize, 0.f);
    c.ManualUpdate();
    const DrawList& list = RenderSystem::Of(world).BuildDrawList(10, 10);
    EXPECT_EQ(list.bend.verticalSize, 0.2f);
    EXPECT_EQ(list.bend.horizontalOffset, 30.f);
    CurvedWorldController::ResetApplied();
}

TEST(Meshes, BuiltInShapesAreClosedOutwardFacingAndUnitSized) {
    struct Case {
        MeshKind kind;
        Vec3 extent;  // expected size of the bounds
        bool closed;
    };
    const Case cases[] = {
        {MeshKind::Box, {1.f, 1.f, 1.f}, true},     {MeshKind::Cylinder, {1.f, 1.f, 1.f}, true},
        {MeshKind::Capsule, {1.f, 2.f, 1.f}, true}, {MeshKind::Wedge, {1.f, 1.f, 1.f}, true},
        {MeshKind::Quad, {1.f, 0.f, 1.f}, false},   {MeshKind::Sphere, {1.f, 1.f, 1.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const MeshData& mesh = Meshes::Get(MeshOf(c.kind));
        ASSERT_GT(mesh.TriangleCount(), 0u);
        Vec3 lo, hi;
        mesh.Bounds(lo, hi);
        EXPECT_NEAR(hi.x - lo.x, c.extent.x, 0.02f);
        EXPECT_NEAR(hi.y - lo.y, c.extent.y, 0.02f);
        EXPECT_NEAR(hi.z - lo.z, c.extent.z, 0.02f);
        // Winding agrees with the normals, and (for the convex closed shapes)
        // faces point away from the centre: culling keeps the outside.
        double volume = 0.0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const Vertex& a = mesh.vertices[mesh.indices[t]];
            const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
            const Vertex& d = mesh.vertices[mesh.indices[t + 2]];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise. It is compared with the sum of the three vertex normals, as these
            // can differ on a rounded shape.
            const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle with almost no area has no direction worth testing.
            if (glm::length(n) < 1e-7f) continue;
            EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0.f) << "triangle " << t / 3;
            // Signed volume of the tetrahedron from the origin to this triangle. Over a closed
            // surface the parts add up to the enclosed volume, positive when faces point outward
            // and negative when they are all turned in. The flat quad encloses nothing, so it is
            // left out below.
            volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0;
        }
        if (c.closed) {
            EXPECT_GT(volume, 0.0);
        }
    }
}

// A sliced box is the box it stands for, cut only along its long sides: the
// bend can curve it, and no cap sits inside it for the renderer to set up.
TEST(Meshes, SlicedBoxIsTheBoxCutAlongZWithOnlyItsEndsCapped) {
    const Vec3 centre(3.f, 1.f, 40.f), size(2.f, 0.5f, 80.f);
    for (int slices : {1, 3, 8}) {
        SCOPED_TRACE(slices);
        MeshData mesh;
        MeshBuilder::AddSlicedBox(mesh, centre, size, slices);
        Vec3 lo, hi;
        mesh.Bounds(lo, hi);
        EXPECT_EQ(lo, centre - size * 0.5f);
        EXPECT_EQ(hi, centre + size * 0.5f);
        // Each slice has four sides of two triangles, and the two end caps add four more: 12 for
        // one slice, as in a plain box, and 28 for three.
        EXPECT_EQ(mesh.TriangleCount(), static_cast<std::size_t>(8 * slices + 4));
        double volume = 0.0;
        std::vector<float> cuts;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const Vertex& a = mesh.vertices[mesh.indices[t]];
            const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
            const Vertex& d = mesh.vertices[mesh.indices[t + 2]];
            const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            EXPECT_GT(glm::dot(n, a.normal), 0.f) << "triangle " << t / 3;
            volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0;
            // A normal with a z part marks a cap, and caps belong at the two ends only.
            if (a.normal.z != 0.f) {
                EXPECT_TRUE(a.position.z == lo.z || a.position.z == hi.z) << "a cap inside the box at z " << a.position.z;
            }
            for (const Vertex* v : {&a, &b, &d}) cuts.push_back(v->position.z);
        }
        // Closed and facing out: the surface encloses exactly the box.
        EXPECT_NEAR(volume, static_cast<double>(size.x * size.y * size.z), 1e-3);
        // Every corner's z, sorted and stripped of duplicates, leaves the cut planes: three slices
        // give four. The match is exact, so neighbouring slices must use the very same z, or a
        // seam would count as an extra cut.
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        EXPECT_EQ(cuts.size(), static_cast<std::size_t>(slices + 1));
    }
}

TEST(Meshes, NamedRegistrationIsIdempotent) {
    MeshData m;
    MeshBuilder::AddBox(m, Vec3(0.f), Vec3(2.f));
    const MeshId a = Meshes::Register(m, "test.two-box");
    // The name is already taken, so this empty mesh is ignored and the first one's 12 triangles
    // remain.
    const MeshId b = Meshes::Register(MeshData{}, "test.two-box");
    EXPECT_EQ(a, b);
    EXPECT_EQ(Meshes::Find("test.two-box"), a);
    EXPECT_EQ(Meshes::Get(a).TriangleCount(), 12u);
    // The second argument is what Find gives back for an unknown name.
    EXPECT_EQ(Meshes::Find("test.missing", 99u), 99u);
}

TEST(ParticleBurst, BurstLivesForItsLifetimeAndIsDrawnWhileAlive) {
    World world;
    world.CreateObject("cam").AddComponent<Camera>();
    SceneObject& o = world.CreateObject("sparks");
    o.SetPosition({0.f, 5.f, 20.f});
    ParticleBurst& burst = o.AddComponent<ParticleBurst>();
    burst.count = 12;
    burst.lifetime = 0.5f;
    burst.material = Materials::Color(0xffee00);
    world.Frame(1.f / 60.f);
    EXPECT_FALSE(burst.IsPlaying());
    burst.Play();
    // Play fills the particles at once, without waiting for a frame.
    ASSERT_EQ(burst.Particles().size(), 12u);
    testsupport::StepFrames(world, 6);
    RenderSystem::Of(world).BuildDrawList(100, 100);
    EXPECT_EQ(RenderSystem::Of(world).Stats().instances, 12u);
    // Checks that the sparks have flown at least half a unit from the emitter, so they are moving
    // and not just alive.
    for (const auto& p : burst.Particles()) EXPECT_GT(glm::length(p.position - Vec3(0.f, 5.f, 20.f)), 0.5f);
    testsupport::StepFrames(world, 30);
    EXPECT_FALSE(burst.IsPlaying());
    RenderSystem::Of(world).BuildDrawList(100, 100);
    EXPECT_EQ(RenderSystem::Of(world).Stats().instances, 0u);
}

// A row of coins plays the pickup sparkle every few frames, faster than a
// burst dies: the bursts overlap, the buffer never grows, and when more
// overlap than it holds the oldest sparks give way.
TEST(ParticleBurst, QuickSuccessionOfBurstsAllocatesNothing) {
    World world;
    ParticleBurst& burst = world.CreateObject("sparks").AddComponent<ParticleBurst>();
    burst.count = 10;
    burst.lifetime = 0.6f;
    world.Frame(1.f / 60.f);
    std::size_t allocations = 0;
    std::size_t most = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 200; ++i) {
            if (i % 2 == 0) burst.Play();  // 30 bursts a second, 18 alive at once
            world.Frame(1.f / 60.f);
            most = std::max(most, burst.Particles().size());
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // Equality shows two things: the buffer did fill up, and the bursts played after that did not
    // push it past its limit.
    EXPECT_EQ(most, 10u * ParticleBurst::kOverlappingBursts);
    // The newest burst is always whole: its particles are the youngest.
    burst.Play();
    // New particles sit at the end of the list, and no frame has run since Play, so the last ten
    // must have age zero.
    for (std::size_t i = burst.Particles().size() - 10; i < burst.Particles().size(); ++i) {
        EXPECT_FLOAT_EQ(burst.Particles()[i].age, 0.f);
    }
}

TEST(ParticleBurst, SameSeedSameBurst) {
    World world;
    auto make = [&](std::uint32_t seed) -> ParticleBurst& {
        ParticleBurst& b = world.CreateObject("b").AddComponent<ParticleBurst>();
        // Must be set before Play, which draws the velocities from it.
        b.seed = seed;
        b.Play();
        return b;
    };
    ParticleBurst& a = make(3);
    ParticleBurst& b = make(3);
    ParticleBurst& c = make(4);
    for (std::size_t i = 0; i < a.Particles().size(); ++i) EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
    EXPECT_NE(a.Particles()[0].velocity, c.Particles()[0].velocity);
}

}  // namespace
