// Real GL through SDL's offscreen driver: what reaches the pixels.

#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/gtc/quaternion.hpp>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {
using namespace engine;

struct Rgb {
    int r, g, b;
};

// Each test places objects with Box, calls Draw, then looks at the picture through At and
// MeanColumnOf, which read the copy held in pixels and not the GL target. Anything changed in the
// world after Draw stays unseen until the next Draw. Members are destroyed in reverse order, so
// gpu goes before the world it rendered.
class RenderOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The applied bend is reached through a static call and is not held by this fixture's
        // world, so a value left by another test would tilt this one's picture.
        CurvedWorldController::ResetApplied();
        gpu = std::make_unique<sdl::OffscreenRenderer>(160, 240);
        // The skip returns from SetUp here, leaving camera null, and gtest then does not run the
        // test body.
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
        SceneObject& camObj = world.CreateObject("Main Camera");
        camera = &camObj.AddComponent<Camera>();
        camObj.SetPosition({0.f, 10.f, -40.f});
        world.Frame(1.f / 60.f);
    }
    SceneObject& Box(Vec3 position, Vec3 scale, std::uint32_t hex) {
        SceneObject& o = world.CreateObject("box");
        o.SetPosition(position);
        o.SetLocalScale(scale);
        o.AddComponent<MeshRenderer>(MeshKind::Box, Materials::Color(hex));
        return o;
    }
    // Four bytes per pixel, rows stored one after another from the top: at width 160, x = 3 and y
    // = 2 give (2 * 160 + 3) * 4 = 1292. There is no bounds check, and pixels is empty until the
    // first Draw.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(gpu->Width()) +
                               static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Mean column of the pixels that are mostly `channel` (0 red, 1 green, 2 blue); -1 if none.
    float MeanColumnOf(int channel) const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < gpu->Height(); ++y) {
            for (int x = 0; x < gpu->Width(); ++x) {
                const Rgb c = At(x, y);
                const int v[3] = {c.r, c.g, c.b};
                // The modulo picks the two other channels, so for blue (2) they are 0 and 1. Red
                // (200, 90, 90) counts, while (200, 110, 90) does not, because 2 * 110 exceeds
                // 200; greys and whites never pass.
                if (v[channel] > 120 && v[channel] > 2 * v[(channel + 1) % 3] && v[channel] > 2 * v[(channel + 2) % 3]) {
                    sum += x;
                    ++n;
                }
            }
        }
        return n ? static_cast<float>(sum / n) : -1.f;
    }
    void Draw() {
        // The render has to come first, as ReadPixels copies out what it drew.
        drawCalls = gpu->Render(world);
        gpu->ReadPixels(pixels);
    }

    World world;
    std::unique_ptr<sdl::OffscreenRenderer> gpu;
    Camera* camera = nullptr;
    std::vector<unsigned char> pixels;
    int drawCalls = 0;
};

TEST_F(RenderOffscreenTest, PositiveXIsOnTheRightAndUpIsUp) {
    // Red and green differ in position only by the sign of x, and the camera stands at x = 0, so
    // they must fall on opposite sides of the middle column, 80 of 160.
    Box({12.f, 0.f, 0.f}, Vec3(6.f), 0xff0000);
    Box({-12.f, 0.f, 0.f}, Vec3(6.f), 0x00ff00);
    Box({0.f, 14.f, 0.f}, Vec3(6.f), 0x0000ff);
    Draw();
    const float red = MeanColumnOf(0), green = MeanColumnOf(1);
    ASSERT_GT(red, 0.f);
    ASSERT_GT(green, 0.f);
    EXPECT_GT(red, gpu->Width() * 0.5f);
    EXPECT_LT(green, gpu->Width() * 0.5f);
    // The blue box sits above the others: its pixels are in the upper rows.
    int blueRowSum = 0, blueCount = 0;
    for (int y = 0; y < gpu->Height(); ++y) {
        for (int x = 0; x < gpu->Width(); ++x) {
            const Rgb c = At(x, y);
            if (c.b > 120 && c.r < 60 && c.g < 60) {
                blueRowSum += y;
                ++blueCount;
            }
        }
    }
    ASSERT_GT(blueCount, 0);
    EXPECT_LT(blueRowSum / blueCount, gpu->Height() / 2);
}

// What a screenshot reads is the picture the window shows: a slanted edge
// comes out with in-between shades, the samples of each pixel resolved, not
// one sample's hard steps.
TEST_F(RenderOffscreenTest, ReadPixelsResolvesTheSamplesAlongEdges) {
    // The turn is about the z axis, which the camera looks along, so the slab still faces the lens
    // while its edges run slanted across the pixel grid.
    SceneObject& slab = Box({0.f, 10.f, 0.f}, Vec3(18.f, 18.f, 1.f), 0xffffff);
    slab.SetRotation(glm::angleAxis(glm::radians(23.f), Vec3(0.f, 0.f, 1.f)));
    Box({0.f, 10.f, 6.f}, Vec3(60.f, 60.f, 1.f), 0x101010);  // a dark wall behind it
    Draw();
    const auto distance = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
    int steps = 0, blended = 0;
    for (int y = 0; y < gpu->Height(); ++y) {
        // Each window spans x - 1 to x + 2, hence the start at 1 and the early stop.
        for (int x = 1; x + 2 < gpu->Width(); ++x) {
            const Rgb a = At(x - 1, y), b = At(x, y), c = At(x + 1, y), d = At(x + 2, y);
            // This counts windows, not edges: a hard step between two neighbouring pixels lies
            // inside three successive windows and adds three to steps.
            if (distance(a, d) < 300) continue;  // not the slab's edge
            ++steps;
            // Somewhere between the two sides, far from both.
            blended += (distance(a, b) > 40 && distance(b, d) > 40) || (distance(a, c) > 40 && distance(c, d) > 40) ? 1 : 0;
        }
    }
    ASSERT_GT(steps, 50) << "the slab's edges are in the picture";
    EXPECT_GT(blended, steps / 2) << blended << " of " << steps << " edge crossings show an in-between shade";
}

// Colours ride in the instances: boxes of two colours are one draw, and
// each still shows its own colour.
TEST_F(RenderOffscreenTest, SameMeshAndShadingIsOneDrawCall) {
    for (int i = 0; i < 40; ++i) Box({-20.f + static_cast<float>(i), 0.f, static_cast<float>(i) * 5.f}, Vec3(2.f), 0xffaa00);
    Box({0.f, 0.f, 0.f}, Vec3(2.f), 0x00aaff);
    Draw();
    // Sky + one batch for both colours.
    EXPECT_EQ(drawCalls, 2);
    // 40 orange boxes and one blue make 41; the sky adds a draw call but no instance.
    EXPECT_EQ(RenderSystem::Of(world).Stats().instances, 41u);
    int orange = 0, blue = 0;
    for (int y = 0; y < gpu->Height(); ++y) {
        for (int x = 0; x < gpu->Width(); ++x) {
            const Rgb c = At(x, y);
            orange += c.r > 120 && c.g > 60 && c.b < 40 && c.r > c.g;
            blue += c.b > 100 && c.g > 50 && c.r < 40;
        }
    }
    EXPECT_GT(orange, 100);
    EXPECT_GT(blue, 20);
}

TEST_F(RenderOffscreenTest, BendLowersDistantObjectsOnScreen) {
    Box({0.f, 5.f, 400.f}, Vec3(30.f), 0xff0000);
    Draw();
    // Rows are scanned downward and each match overwrites row, so the last one kept is the lowest;
    // -1 means no red. It reads the current pixels, so flat must be taken before the second Draw.
    auto lowestRedRow = [this] {
        int row = -1;
        for (int y = 0; y < gpu->Height(); ++y) {
            for (int x = 0; x < gpu->Width(); ++x) {
                const Rgb c = At(x, y);
                if (c.r > 100 && c.g < 80 && c.b < 80) row = y;
            }
        }
        return row;
    };
    const int flat = lowestRedRow();
    CurvedWorldController& bend = world.CreateObject("bend").AddComponent<CurvedWorldController>();
    bend.bendVerticalSize = 0.1f;
    // No world.Frame runs between the two draws, so the new bend is applied by hand.
    bend.ManualUpdate();
    Draw();
    const int bent = lowestRedRow();
    // Reset before the assertions, since a failing ASSERT leaves the test at once and would skip
    // it.
    CurvedWorldController::ResetApplied();
    ASSERT_GE(flat, 0);
    ASSERT_GE(bent, 0);
    EXPECT_GT(bent, flat + 5);  // rows grow downward
}

}  // namespace
