// The art as a player sees it: the game scene rendered offscreen through real
// GL, checked by colour classes at the places things should be; and the
// runner's poses chosen from the animation signals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "art/Art.h"
#include "art/RunnerAnimator.h"
#include "character/InfiniteRunnerCamera.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {

struct Rgb {
    float r, g, b;
};

Rgb ToRgb(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff), static_cast<float>((hex >> 8) & 0xff), static_cast<float>(hex & 0xff)};
}

// Same hue family: the lit colour is the palette colour scaled by light.
bool LooksLike(Rgb c, std::uint32_t paletteHex, float tolerance = 0.12f) {
    const Rgb p = ToRgb(paletteHex);
    const float cs = c.r + c.g + c.b + 1.f, ps = p.r + p.g + p.b + 1.f;
    return std::abs(c.r / cs - p.r / ps) < tolerance && std::abs(c.g / cs - p.g / ps) < tolerance &&
           std::abs(c.b / cs - p.b / ps) < tolerance && cs > 60.f;
}

struct ArtRenderTest : testsupport::RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(540, 960);
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
    }
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * 540u + static_cast<std::size_t>(x)) * 4u;
        return {static_cast<float>(pixels[i]), static_cast<float>(pixels[i + 1]), static_cast<float>(pixels[i + 2])};
    }
    // Fraction of the pixels in a box that look like the colour.
    float Share(int x0, int y0, int x1, int y1, std::uint32_t hex) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                hits += LooksLike(At(x, y), hex) ? 1 : 0;
                ++all;
            }
        }
        return static_cast<float>(hits) / static_cast<float>(all);
    }
    int Render() {
        const int calls = gpu->Render(world);
        gpu->ReadPixels(pixels);
        return calls;
    }

    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    std::vector<unsigned char> pixels;
};

TEST_F(ArtRenderTest, RunningGameShowsTrackLanesRunnerAndSky) {
    StartRun();
    StepSeconds(3.f);
    const int calls = Render();
    if (const char* keep = std::getenv("PIBBET_KEEP_SHOT")) gpu->Save(keep);
    EXPECT_EQ(gpu->Width(), 540);
    EXPECT_EQ(gpu->Height(), 960);
    EXPECT_LE(calls, 80) << "instancing keeps the frame to a few dozen draws";

    // Not one flat colour.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 960; y += 16) {
        for (int x = 0; x < 540; x += 16) {
            const Rgb c = At(x, y);
            colours.insert((static_cast<std::uint32_t>(c.r) >> 4) << 8 | (static_cast<std::uint32_t>(c.g) >> 4) << 4 |
                           (static_cast<std::uint32_t>(c.b) >> 4));
        }
    }
    EXPECT_GT(colours.size(), 30u);

    // The sky is blue at the top; the runner's hoodie sits in the middle of
    // the lower half; sleepers run under it and in both side lanes.
    EXPECT_GT(Share(0, 0, 540, 60, 0x4a90e2), 0.8f);
    EXPECT_GT(Share(200, 500, 340, 760, Art::Palette::Hoodie), 0.05f);
    EXPECT_LT(Share(0, 500, 120, 760, Art::Palette::Hoodie), 0.01f);
    EXPECT_GT(Share(180, 800, 360, 960, Art::Palette::Sleeper), 0.15f);
    EXPECT_GT(Share(0, 480, 110, 700, Art::Palette::Sleeper), 0.1f);
    EXPECT_GT(Share(430, 480, 540, 700, Art::Palette::Sleeper), 0.1f);
}

TEST_F(ArtRenderTest, RunnerMovesAcrossTheScreenWithItsLane) {
    StartRun();
    StepSeconds(1.5f);
    auto hoodieColumn = [this] {
        double sum = 0;
        int n = 0;
        for (int y = 400; y < 900; y += 2) {
            for (int x = 0; x < 540; x += 2) {
                if (LooksLike(At(x, y), Art::Palette::Hoodie, 0.06f)) {
                    sum += x;
                    ++n;
                }
            }
        }
        return n > 20 ? static_cast<float>(sum / n) : -1.f;
    };
    Render();
    const float mid = hoodieColumn();
    Runner().MoveLeft = true;
    StepSeconds(0.15f);  // mid-way: the camera lags behind the runner
    Render();
    const float moving = hoodieColumn();
    StepSeconds(2.f);
    Render();
    const float left = hoodieColumn();
    ASSERT_GT(mid, 0.f);
    ASSERT_GT(moving, 0.f);
    ASSERT_GT(left, 0.f);
    EXPECT_NEAR(mid, 270.f, 30.f);
    EXPECT_LT(moving, mid - 10.f);
    EXPECT_NEAR(left, mid, 30.f) << "once the camera has caught up the runner is centred again";
}

TEST(RunnerPoses, SignalsChooseThePose) {
    struct Case {
        std::vector<const char*> signals;
        Art::RunnerPose pose;
    };
    const Case cases[] = {
        {{"velZForward", "onGround"}, Art::RunnerPose::Run},
        {{"velZZero", "onGround"}, Art::RunnerPose::Idle},
        {{"velZForward", "velY", "velYUp", "jumping"}, Art::RunnerPose::Jump},
        {{"velZForward", "velY", "velYDown"}, Art::RunnerPose::Fall},
        {{"velZForward", "onGround", "crouch"}, Art::RunnerPose::Roll},
        {{"velZForward", "velYDown", "crouch"}, Art::RunnerPose::Roll},
        {{"velZZero", "onGround", "dead"}, Art::RunnerPose::Dead},
        {{"velZZero", "velYDown", "crouch", "dead"}, Art::RunnerPose::Dead},
    };
    engine::World world;
    engine::SceneObject& capsule = world.CreateObject("Capsule");
    engine::SignalAnimator& anim = Art::BuildRunner(capsule);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signals.size() << " signals, first " << c.signals.front());
        for (const char* s : c.signals) anim.SetSignal(s);
        EXPECT_EQ(Art::RunnerAnimator::PoseFor(anim), c.pose);
        world.Frame(1.f / 60.f);
        EXPECT_EQ(static_cast<Art::RunnerAnimator&>(anim).Pose(), c.pose);
    }
}

TEST(RunnerPoses, RollTucksTheRunnerBelowItsStandingHeight) {
    engine::World world;
    engine::SceneObject& capsule = world.CreateObject("Capsule");
    engine::SignalAnimator& anim = Art::BuildRunner(capsule);
    auto topOfRunner = [&] {
        float top = -1e9f;
        std::vector<engine::MeshRenderer*> parts;
        capsule.GetComponentsInChildren(parts);
        for (engine::MeshRenderer* r : parts) top = std::max(top, r->Owner().Position().y);
        return top;
    };
    for (int i = 0; i < 30; ++i) {
        anim.SetSignal("velZForward");
        anim.SetSignal("onGround");
        world.Frame(1.f / 60.f);
    }
    const float standing = topOfRunner();
    EXPECT_GT(standing, 3.f);
    for (int i = 0; i < 30; ++i) {
        anim.SetSignal("onGround");
        anim.SetSignal("crouch");
        world.Frame(1.f / 60.f);
    }
    EXPECT_LT(topOfRunner(), standing - 1.5f);
}

TEST(ArtBuilders, EveryBuilderAddsVisibleParts) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneObject&)> build;
        std::size_t minParts;
    };
    const Case cases[] = {
        {"track", [](engine::SceneObject& o) { Art::BuildTrackSegment(o, 200.f); }, 8},
        {"skyline", [](engine::SceneObject& o) { Art::BuildSkyline(o); }, 20},
        {"low barrier", [](engine::SceneObject& o) { Art::BuildBarrier(o, false); }, 5},
        {"high barrier", [](engine::SceneObject& o) { Art::BuildBarrier(o, true); }, 5},
        {"train", [](engine::SceneObject& o) { Art::BuildTrain(o, 90.f); }, 10},
        {"ramp", [](engine::SceneObject& o) { Art::BuildRamp(o); }, 3},
        {"bush", [](engine::SceneObject& o) { Art::BuildBush(o); }, 2},
        {"coin", [](engine::SceneObject& o) { Art::BuildCoin(o); }, 2},
        {"shadow", [](engine::SceneObject& o) { Art::BuildDropShadow(o); }, 1},
        {"jetpack", [](engine::SceneObject& o) { Art::BuildPickup(o, 0); }, 3},
        {"hoverboard", [](engine::SceneObject& o) { Art::BuildPickup(o, 5); }, 3},
        {"unknown pickup", [](engine::SceneObject& o) { Art::BuildPickup(o, 42); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::SceneObject& root = world.CreateObject(c.name);
        c.build(root);
        std::vector<engine::MeshRenderer*> parts;
        root.GetComponentsInChildren(parts);
        EXPECT_GE(parts.size(), c.minParts);
    }
}

TEST(ArtBuilders, HighBarrierLeavesRoomToRollUnderAndLowOneToJumpOver) {
    struct Case {
        bool high;
        float minBottom, maxTop;  // the board's extent
    };
    const Case cases[] = {{false, 0.f, 7.f}, {true, 5.f, 14.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high ? "high" : "low");
        engine::World world;
        engine::SceneObject& root = world.CreateObject("barrier");
        Art::BuildBarrier(root, c.high);
        float bottom = 1e9f, top = -1e9f;
        std::vector<engine::MeshRenderer*> parts;
        root.GetComponentsInChildren(parts);
        for (engine::MeshRenderer* r : parts) {
            if (r->Owner().Name() != "Board") continue;
            const float y = r->Owner().Position().y, h = r->Owner().LocalScale().y * 0.5f;
            bottom = std::min(bottom, y - h);
            top = std::max(top, y + h);
        }
        EXPECT_GE(bottom, c.minBottom);
        EXPECT_LE(top, c.maxTop);
        // A rolled runner is 4 tall, a standing one 9.
        if (c.high) {
            EXPECT_GT(bottom, 4.f);
            EXPECT_LT(bottom, 9.f);
        }
    }
}

}  // namespace
