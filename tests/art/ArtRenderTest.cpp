// The art as a player sees it: the game scene rendered offscreen through real
// GL, checked by colour classes at the places things should be; and the
// runner's poses chosen from the animation signals.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <functional>
#include <set>
#include <vector>

#include "art/Art.h"
#include "art/ArtPalette.h"
#include "art/RunnerAnimator.h"
#include "art/ArtParts.h"
#include "art/SkylineDistricts.h"
#include "support/AllocationCounter.h"
#include "character/InfiniteRunnerCamera.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/DisplaySettings.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSystem.h"
#include "art/ProbeBox.h"
#include "run/RunFixture.h"

using namespace Tarnwick;

namespace {

// Game frames are drawn offscreen and judged by colour: a test starts a run, steps the world,
// calls Render to copy the picture into a shared pixel buffer, and then measures boxes of that
// buffer by hue or brightness. The buffer is a snapshot, so a measurement belongs to the last
// Render and not to later steps. The showcase tests add objects ahead of the runner and project
// their world positions to pixel boxes to find where to look. The remaining tests need no GL: they
// build art in a bare world and inspect poses, part counts, heights and the skyline's districts.
struct Rgb {
    float r, g, b;
};

// The channels stay in the range 0 to 255, the same scale At returns, so the two can be compared
// directly: 0x4a90e2 becomes 74, 144, 226.
Rgb ToRgb(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff), static_cast<float>((hex >> 8) & 0xff), static_cast<float>(hex & 0xff)};
}

// Same hue family: the lit colour is the palette colour scaled by light.
bool LooksLike(Rgb c, std::uint32_t paletteHex, float tolerance = 0.12f) {
    // Each channel is compared as its share of the pixel's total, which cancels the brightness.
    // For 0x4a90e2 the shares are about 0.17, 0.32 and 0.51; the same blue at half light, 37, 72,
    // 113, gives nearly the same three numbers and matches.
    const Rgb p = ToRgb(paletteHex);
    // The added 1 keeps a black pixel from dividing by zero.
    const float cs = c.r + c.g + c.b + 1.f, ps = p.r + p.g + p.b + 1.f;
    // All three shares must agree. The last condition, outside the hue test, turns away pixels
    // whose channels add up to 59 or less, because rounding makes the hue of near-black
    // meaningless. Greys and pure white have equal shares, so this test can't tell them apart.
    return std::abs(c.r / cs - p.r / ps) < tolerance && std::abs(c.g / cs - p.g / ps) < tolerance &&
           std::abs(c.b / cs - p.b / ps) < tolerance && cs > 60.f;
}

struct ArtRenderTest : testsupport::RunFixture {
    void SetUp() override {
        RunFixture::SetUp();
        // The size is repeated as the row length in At and in the pixel boxes of the tests, so all
        // of them must change together.
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(540, 960);
        // Skipping here also keeps the test body from running, so the tests can use gpu without
        // checking it again.
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
    }
    // Row 0 is the top of the picture and each pixel takes four bytes, of which the first three
    // are read: At(2, 1) starts at byte (540 + 2) * 4 = 2168. There is no bounds check, so x must
    // stay below 540, y below 960, and Render must have run first.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * 540u + static_cast<std::size_t>(x)) * 4u;
        return {static_cast<float>(pixels[i]), static_cast<float>(pixels[i + 1]), static_cast<float>(pixels[i + 2])};
    }
    // Fraction of the pixels in a box that look like the colour.
    float Share(int x0, int y0, int x1, int y1, std::uint32_t hex) const {
        // The right and lower edges are excluded, so a box from 0 to 60 covers 60 rows.
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                hits += LooksLike(At(x, y), hex) ? 1 : 0;
                ++all;
            }
        }
        // An empty box gives 0 / 0, a NaN, which fails a greater-than as well as a less-than
        // expectation. A probe that covers no pixels therefore can't pass unnoticed.
        return static_cast<float>(hits) / static_cast<float>(all);
    }
    // Drawing and reading back belong together: without the second step the checks would look at
    // the previous picture. The returned count comes from the renderer and is what the draw limit
    // is tested on.
    int Render() {
        const int calls = gpu->Render(world);
        gpu->ReadPixels(pixels);
        return calls;
    }

    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    // Four bytes a pixel, top row first; empty until the first Render and replaced by each later
    // one.
    std::vector<unsigned char> pixels;
};

TEST_F(ArtRenderTest, RunningGameShowsTrackLanesRunnerAndSky) {
    StartRun();
    StepSeconds(3.f);
    const int calls = Render();
    // This variable names the picture file itself, while PIBBET_KEEP_SHOTS in the other tests
    // names a folder.
    if (const char* keep = std::getenv("PIBBET_KEEP_SHOT")) gpu->Save(keep);
    EXPECT_EQ(gpu->Width(), 540);
    EXPECT_EQ(gpu->Height(), 960);
    EXPECT_LE(calls, 80) << "instancing keeps the frame to a few dozen draws";

    // Not one flat colour.
    std::set<std::uint32_t> colours;
    // Every 16th pixel both ways gives 60 rows of 34 samples, enough to judge variety without
    // visiting the whole frame.
    for (int y = 0; y < 960; y += 16) {
        for (int x = 0; x < 540; x += 16) {
            const Rgb c = At(x, y);
            // Only the top four bits of each channel are kept and packed into one 12-bit key, so
            // faint shading doesn't count as new colours: 74, 144, 226 becomes 0x49e.
            colours.insert((static_cast<std::uint32_t>(c.r) >> 4) << 8 | (static_cast<std::uint32_t>(c.g) >> 4) << 4 |
                           (static_cast<std::uint32_t>(c.b) >> 4));
        }
    }
    EXPECT_GT(colours.size(), 30u);

    // The sky is blue at the top; the runner's hoodie sits in the middle of
    // the lower half; sleepers run under it and in both side lanes.
    EXPECT_GT(Share(0, 0, 540, 60, 0x4a90e2), 0.8f);
    // The sky stays deep blue in later frames too, not the pale horizon haze.
    Step(1);
    Render();
    // With the frame above this makes two more step and render rounds, so the sky is measured
    // again on the third picture.
    Step(1);
    Render();
    EXPECT_GT(Share(0, 0, 540, 60, 0x4a90e2), 0.8f) << "the sky of the third frame";
    EXPECT_GT(Share(200, 500, 340, 760, Art::Palette::Hoodie), 0.05f);
    // The same rows at the left edge must be almost free of the hoodie's hue; otherwise scenery of
    // a similar colour could have satisfied the check above.
    EXPECT_LT(Share(0, 500, 120, 760, Art::Palette::Hoodie), 0.01f);
    EXPECT_GT(Share(180, 800, 360, 960, Art::Palette::Sleeper), 0.15f);
    EXPECT_GT(Share(0, 480, 110, 700, Art::Palette::Sleeper), 0.1f);
    EXPECT_GT(Share(430, 480, 540, 700, Art::Palette::Sleeper), 0.1f);
}

// On screen a stumble reads at once: the sleeves fly out well beyond the
// width of the running figure, and the stagger costs no extra draw calls.
TEST_F(ArtRenderTest, AStumbleThrowsTheArmsWideOnScreen) {
    auto hoodieWidth = [&] {
        int left = 540, right = -1;
        for (int y = 450; y < 800; y += 2) {
            for (int x = 100; x < 440; ++x) {
                if (!LooksLike(At(x, y), Art::Palette::Hoodie)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        return right - left;
    };
    StartRun();
    StepSeconds(2.f);
    const int runningCalls = Render();
    const int running = hoodieWidth();
    if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/running.png");
    Runner().Stumble();
    Step(10);
    const int stumblingCalls = Render();
    if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/stumble.png");
    EXPECT_GT(running, 20) << "the runner is in view";
    EXPECT_GT(hoodieWidth(), running * 3 / 2) << "running " << running << " px wide";
    EXPECT_LE(stumblingCalls, runningCalls);
}

// The scenery beyond the walls costs a fixed few draw calls however many
// segments are in view: their blocks share meshes and batch together.
struct BusyTrackRenderTest : ArtRenderTest {
    BusyTrackRenderTest() { segments.clear(); }
};

TEST_F(BusyTrackRenderTest, SceneryCostsAFewDrawCallsHoweverManySegmentsShow) {
    StartRun();
    std::vector<engine::SceneObject*> scenery;
    std::function<void(engine::SceneObject&)> collect = [&](engine::SceneObject& o) {
        if (o.Name() == "Scenery") scenery.push_back(&o);
        for (engine::SceneObject* c : o.Children()) collect(*c);
    };
    int most = 0, worstExtra = 0;
    for (int i = 0; i < 40 && !Game().GameEnd; ++i) {
        StepSeconds(0.25f);
        scenery.clear();
        for (engine::SceneObject* root : world.ActiveScene().Roots()) collect(*root);
        const int with = Render();
        for (engine::SceneObject* o : scenery) o->SetActive(false);
        const int without = Render();
        for (engine::SceneObject* o : scenery) o->SetActive(true);
        most = std::max(most, with);
        worstExtra = std::max(worstExtra, with - without);
    }
    EXPECT_GT(most, 10);
    EXPECT_LE(worstExtra, 3) << "the busiest frame drew " << most;
}

TEST_F(ArtRenderTest, RunnerMovesAcrossTheScreenWithItsLane) {
    StartRun();
    StepSeconds(1.5f);
    // The runner's place on screen is the mean column of the hoodie-coloured pixels. The tolerance
    // is half the usual one, as stray pixels of a neighbouring hue would pull the mean aside.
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
        // With 20 matches or fewer the mean is too shaky to use, and -1 stands for not found.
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
    // These come before the comparisons because a -1 for the moving runner would otherwise pass as
    // being far to the left.
    ASSERT_GT(mid, 0.f);
    ASSERT_GT(moving, 0.f);
    ASSERT_GT(left, 0.f);
    // 270 is the middle of the 540-pixel picture.
    EXPECT_NEAR(mid, 270.f, 30.f);
    EXPECT_LT(moving, mid - 10.f);
    EXPECT_NEAR(left, mid, 30.f) << "once the camera has caught up the runner is centred again";
}

// Every kind of thing on the track, placed ahead of the runner, must read at
// a glance: each by its own colour where it stands, and by its shape where
// two kinds share colours (the barriers).
struct ShowcaseTest : ArtRenderTest {
    struct Item {
        const char* name;
        float lane;                           // -1, 0, 1
        float ahead;                          // along Z from the runner
        float y;                              // centre of the probe, above the ground
        engine::Vec2 probe;                   // probe half size (world units, X and Y)
        std::function<void(engine::SceneObject&)> build;
        std::vector<std::pair<std::uint32_t, float>> colours;  // each must fill at least this share
    };
    // The object's root goes on the ground whatever the item's y says, since y only aims the
    // probe. The world owns the object, and the reference is returned so that the caller can
    // destroy it.
    engine::SceneObject& Place(const Item& item) {
        engine::SceneObject& o = world.CreateObject(item.name);
        o.SetPosition(Origin() + engine::Vec3(item.lane * Art::kLaneSpacing, 0.f, item.ahead));
        item.build(o);
        return o;
    }
    // Only z follows the runner. x and y stay 0, so lanes are counted from the middle of the track
    // and heights from the ground even if the runner changes lane or jumps. The result moves on
    // with each step of a run.
    engine::Vec3 Origin() { return {0.f, 0.f, RunnerObject().Position().z}; }
    // The box is worked out from the runner's present position, so call this after Render with no
    // Step in between, or the box and the picture no longer belong together. ProbeBox fills left,
    // top, right, bottom, the order Share takes.
    float ShareAt(const Item& item, std::uint32_t hex) {
        int box[4];
        testsupport::ProbeBox(Origin() + engine::Vec3(item.lane * Art::kLaneSpacing, item.y, item.ahead), item.probe, box);
        return Share(box[0], box[1], box[2], box[3], hex);
    }
    // A set of items in one picture: build, render, check, take away.
    void Check(const char* picture, const std::vector<Item>& items) {
        SCOPED_TRACE(picture);
        std::vector<engine::SceneObject*> placed;
        // The whole set is placed before the single step, so all its items appear in the same
        // picture.
        for (const Item& item : items) placed.push_back(&Place(item));
        Step(1);
        // The runner ran on during the frame; measure from where it is now.
        Render();
        if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/" + picture + ".png");
        for (const Item& item : items) {
            for (auto [hex, share] : item.colours) {
                SCOPED_TRACE(testing::Message() << item.name << " colour " << std::hex << hex);
                // The share must be exceeded, not just reached, and each listed colour is checked
                // by itself, so an item with two colours has to show both.
                EXPECT_GT(ShareAt(item, hex), share);
            }
        }
        // The sets reuse the same spots: the ramp and the jetpack both stand 40 ahead in the left
        // lane, and a ramp left behind would spoil the jetpack's probe.
        for (engine::SceneObject* o : placed) world.Destroy(*o);
        Step(1);
    }
};

constexpr std::uint32_t kDark = 0x101010;  // matched by hue only when bright enough, so darkness has its own test

TEST_F(ShowcaseTest, EveryKindReadsByShapeAndColour) {
    using namespace Art::Palette;
    StartRun();
    StepSeconds(1.5f);
    // Pickups float at the runner's chest height.
    auto pickup = [](int type) {
        return [type](engine::SceneObject& o) {
            engine::SceneObject& floating = o.GetWorld().CreateObject("floating", &o);
            floating.SetLocalPosition({0.f, 6.f, 0.f});
            Art::BuildPickup(floating, type);
        };
    };
    Check("barriers and bush",
          {
              {"low barrier", -1, 70, 3.5f, {5.f, 2.f}, [](engine::SceneObject& o) { Art::BuildBarrier(o, false); },
               {{BarrierRed, 0.2f}, {BarrierWhite, 0.2f}}},
              {"high barrier board", 0, 70, 9.2f, {5.f, 2.f}, [](engine::SceneObject& o) { Art::BuildBarrier(o, true); },
               {{BarrierRed, 0.2f}, {BarrierWhite, 0.2f}}},
              {"bush", 1, 70, 3.5f, {3.5f, 2.5f}, [](engine::SceneObject& o) { Art::BuildBush(o); }, {{Bush, 0.6f}}},
          });
    Check("ramp and trains",
          {
              {"ramp", -1, 40, 8.f, {4.f, 4.f}, [](engine::SceneObject& o) { Art::BuildRamp(o); }, {{Ramp, 0.4f}}},
              {"blue train", 0, 120, 11.f, {6.f, 6.f}, [](engine::SceneObject& o) { Art::BuildTrain(o, 90.f, 0); },
               {{TrainA, 0.3f}, {Window, 0.05f}}},
              {"yellow moving train", 1, 120, 11.f, {6.f, 6.f},
               [](engine::SceneObject& o) { Art::BuildMovingTrain(o, 90.f, 1); }, {{TrainB, 0.3f}}},
          });
    Check("pickups one",
          {
              {"jetpack", -1, 40, 6.f, {1.2f, 1.5f}, pickup(0), {{0xe8383d, 0.3f}}},
              {"sneaker", 0, 40, 6.f, {1.2f, 1.2f}, pickup(1), {{0x1fd17a, 0.3f}}},
              {"magnet", 1, 40, 5.f, {1.5f, 1.f}, pickup(3), {{0xe8383d, 0.25f}}},  // a small probe: its blended edges count for less
          });
    Check("pickups two",
          {
              {"double coins", -1, 40, 6.f, {2.f, 2.f}, pickup(4), {{Coin, 0.3f}, {0xd2443d, 0.03f}}},  // the red "2x" as lit
              {"mystery box", 0, 40, 6.f, {1.5f, 1.5f}, pickup(2), {{0x8b4dff, 0.3f}}},
              {"hoverboard", 1, 40, 6.f, {1.5f, 0.5f}, pickup(5), {{0xff3d7f, 0.3f}}},
          });
}

TEST_F(ShowcaseTest, BarrierShapesTellJumpFromRoll) {
    // Both barriers are red and white, so only the shape can tell them apart:
    // under a high barrier's board lies a dark opening, a low one is solid down to the ground.
    StartRun();
    StepSeconds(1.5f);
    // Both probes cover heights 1.5 to 4.5, where a low barrier has its board and a high one has
    // its gap. The colour lists are empty because these items don't go through Check.
    const std::vector<Item> items = {
        {"low", -1, 60, 3.f, {4.5f, 1.5f}, [](engine::SceneObject& o) { Art::BuildBarrier(o, false); }, {}},
        {"high", 1, 60, 3.f, {4.5f, 1.5f}, [](engine::SceneObject& o) { Art::BuildBarrier(o, true); }, {}},
    };
    for (const Item& item : items) Place(item);
    Step(1);
    Render();
    // Darkness is measured by brightness, as LooksLike refuses pixels this dark whatever their
    // hue.
    auto darkShare = [&](const Item& item) {
        int box[4];
        testsupport::ProbeBox(Origin() + engine::Vec3(item.lane * Art::kLaneSpacing, item.y, item.ahead), item.probe, box);
        int dark = 0, all = 0;
        for (int y = box[1]; y < box[3]; ++y) {
            for (int x = box[0]; x < box[2]; ++x) {
                const Rgb c = At(x, y);
                // A sum below 200 means an average channel below about 67 of 255.
                dark += c.r + c.g + c.b < 200.f ? 1 : 0;
                ++all;
            }
        }
        return static_cast<float>(dark) / static_cast<float>(std::max(all, 1));
    };
    EXPECT_GT(darkShare(items[1]), 0.5f) << "the opening under a high barrier reads dark";
    EXPECT_LT(darkShare(items[0]), 0.2f) << "a low barrier is no opening";
    // Not being dark could also mean bare sunlit track, so over half of the low probe must be
    // positively red or white.
    EXPECT_GT(ShareAt(items[0], Art::Palette::BarrierRed) + ShareAt(items[0], Art::Palette::BarrierWhite), 0.5f);
    (void)kDark;
}

TEST_F(ShowcaseTest, TunnelsDarkenTheTrack) {
    StartRun();
    StepSeconds(1.5f);
    // The mean channel sum, from 0 to 765, over a strip near the ground: heights 0 to 2, 30 units
    // to each side, 100 ahead of the runner.
    auto brightness = [&] {
        int box[4];
        testsupport::ProbeBox(Origin() + engine::Vec3(0.f, 1.f, 100.f), {30.f, 1.f}, box);
        double sum = 0;
        int n = 0;
        for (int y = box[1]; y < box[3]; ++y) {
            for (int x = box[0]; x < box[2]; ++x) {
                const Rgb c = At(x, y);
                sum += c.r + c.g + c.b;
                ++n;
            }
        }
        return sum / std::max(n, 1);
    };
    Step(1);
    Render();
    // Taken before the tunnel exists, so the later reading is compared with the same strip of the
    // same scene and no absolute brightness is needed.
    const double open = brightness();
    engine::SceneObject& tunnel = world.CreateObject("tunnel");
    tunnel.SetPosition(Origin() + engine::Vec3(0.f, 0.f, 60.f));
    Art::BuildTunnel(tunnel, 200.f);
    Step(1);
    Render();
    if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/tunnel.png");
    // At least 30 percent of the light must go: an open reading of 400 would need less than 280
    // here.
    EXPECT_LT(brightness(), open * 0.7);
    // The tunnel goes first so that it doesn't cover the bridge in the next picture.
    world.Destroy(tunnel);
    engine::SceneObject& bridge = world.CreateObject("bridge");
    bridge.SetPosition(Origin() + engine::Vec3(0.f, 0.f, 40.f));
    Art::BuildBridge(bridge, 200.f);
    engine::SceneObject& coins = world.CreateObject("coins");
    coins.SetPosition(Origin() + engine::Vec3(0.f, 4.f, 30.f));
    // Seven coins 15 apart lie at 0 to 90 from their parent, which is 30 to 120 ahead of the
    // runner.
    for (int i = 0; i < 7; ++i) {
        engine::SceneObject& coin = world.CreateObject("coin", &coins);
        coin.SetLocalPosition({0.f, 0.f, 15.f * static_cast<float>(i)});
        Art::BuildCoin(coin);
    }
    Step(2);
    Render();
    if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/bridge.png");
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
        {{"velZForward", "onGround", "stumble"}, Art::RunnerPose::Stumble},
        {{"velZForward", "velY", "velYUp", "jumping", "stumble"}, Art::RunnerPose::Stumble},
        {{"velZForward", "onGround", "crouch", "stumble"}, Art::RunnerPose::Roll},
        {{"velZZero", "onGround", "stumble", "dead"}, Art::RunnerPose::Dead},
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
    // This takes the highest centre among the mesh parts, not their upper edges. With no parts it
    // stays at -1e9, which fails the standing check.
    auto topOfRunner = [&] {
        float top = -1e9f;
        std::vector<engine::MeshRenderer*> parts;
        capsule.GetComponentsInChildren(parts);
        for (engine::MeshRenderer* r : parts) top = std::max(top, r->Owner().Position().y);
        return top;
    };
    // Thirty frames give the pose half a second to settle, and the signals are set anew before
    // each frame.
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
    // The test never moves the capsule, so the drop has to come from the pose.
    EXPECT_LT(topOfRunner(), standing - 1.5f);
}

namespace {
engine::SceneObject* FindPart(engine::SceneObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (engine::SceneObject* child : root.Children()) {
        if (engine::SceneObject* found = FindPart(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

// A roll is a slide: every frame of it keeps the head above the hips and the
// face ahead, away from the camera behind (a tumble turned it upside down,
// face to the camera).
TEST(RunnerPoses, RollIsASlideTheRightWayUp) {
    engine::World world;
    engine::SceneObject& capsule = world.CreateObject("Capsule");
    Art::BuildRunner(capsule);
    engine::SceneObject* head = FindPart(capsule, "Head Joint");
    engine::SceneObject* hip = FindPart(capsule, "Hip");
    ASSERT_TRUE(head && hip);
    auto& anim = *capsule.GetComponentInChildren<Art::RunnerAnimator>();
    for (int i = 0; i < 20; ++i) {
        anim.SetSignal("velZForward");
        anim.SetSignal("onGround");
        world.Frame(1.f / 60.f);
    }
    for (int i = 0; i < 90; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " of the roll");
        anim.SetSignal("velZForward");
        anim.SetSignal("onGround");
        anim.SetSignal("crouch");
        world.Frame(1.f / 60.f);
        EXPECT_GT(head->Position().y, hip->Position().y + 1.f);
        EXPECT_GT((head->Rotation() * engine::Vec3(0.f, 0.f, 1.f)).z, 0.3f) << "the face looks ahead";
    }
    // The rolled capsule's floor lies 2 below its centre: the slide rests on
    // it, and clears the 6.5 high opening under a high barrier.
    std::vector<engine::MeshRenderer*> parts;
    capsule.GetComponentsInChildren(parts);
    float low = 1e9f, high = -1e9f;
    for (engine::MeshRenderer* r : parts) {
        if (r->Owner().Name() == "Streak") continue;
        low = std::min(low, r->Owner().Position().y);
        high = std::max(high, r->Owner().Position().y);
    }
    EXPECT_GT(low, -2.f - 0.6f) << "nothing sinks into the track";
    EXPECT_LT(high, -2.f + 5.5f) << "the head stays under a high barrier's board";
}

// A crash throws the runner back off what it hit and down, with a burst at
// the point of impact.
TEST(RunnerPoses, CrashKnocksTheRunnerDownWithAnImpactBurst) {
    engine::World world;
    engine::SceneObject& capsule = world.CreateObject("Capsule");
    Art::BuildRunner(capsule);
    auto& anim = *capsule.GetComponentInChildren<Art::RunnerAnimator>();
    engine::SceneObject* head = FindPart(capsule, "Head Joint");
    engine::SceneObject* body = FindPart(capsule, "Body");
    ASSERT_TRUE(head && body && anim.ImpactBurst());
    for (int i = 0; i < 20; ++i) {
        anim.SetSignal("velZForward");
        anim.SetSignal("onGround");
        world.Frame(1.f / 60.f);
    }
    EXPECT_FALSE(anim.ImpactBurst()->IsPlaying());
    const float standingHead = head->Position().y;
    anim.SetSignal("dead");
    anim.SetSignal("onGround");
    world.Frame(1.f / 60.f);
    EXPECT_TRUE(anim.ImpactBurst()->IsPlaying()) << "the hit bursts at once";
    for (int i = 0; i < 30; ++i) {
        anim.SetSignal("dead");
        anim.SetSignal("onGround");
        world.Frame(1.f / 60.f);
    }
    EXPECT_LT(head->Position().y, standingHead - 4.f) << "down on the ground";
    EXPECT_LT(body->Position().z, capsule.Position().z - 2.f) << "thrown back from the obstacle";
}

// A stumble is a stagger: the runner rocks back on its heels with the arms
// thrown wide, stays on its feet, and is running again once it is over. With
// reduced motion it leans one way and holds instead of rocking.
TEST(RunnerPoses, StumbleStaggersBackAndRecovers) {
    struct Case {
        bool reduceMotion;
        bool rocks;
    };
    const engine::DisplayValues before = engine::Display::Get();
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.reduceMotion ? "reduced motion" : "full motion");
        engine::DisplayValues display = before;
        display.reduceMotion = c.reduceMotion;
        engine::Display::Set(display);
        engine::World world;
        engine::SceneObject& capsule = world.CreateObject("Capsule");
        Art::BuildRunner(capsule);
        auto& anim = *capsule.GetComponentInChildren<Art::RunnerAnimator>();
        engine::SceneObject* head = FindPart(capsule, "Head Joint");
        engine::SceneObject* body = FindPart(capsule, "Body");
        std::vector<engine::SceneObject*> hands;
        std::function<void(engine::SceneObject&)> collect = [&](engine::SceneObject& o) {
            if (o.Name() == "Hand") hands.push_back(&o);
            for (engine::SceneObject* child : o.Children()) collect(*child);
        };
        collect(capsule);
        ASSERT_TRUE(head && body);
        ASSERT_EQ(hands.size(), 2u);
        auto run = [&](int frames, bool stumble) {
            for (int i = 0; i < frames; ++i) {
                anim.SetSignal("velZForward");
                anim.SetSignal("onGround");
                if (stumble) anim.SetSignal("stumble");
                world.Frame(1.f / 60.f);
            }
        };
        auto handSpread = [&] { return std::abs(hands[0]->Position().x - hands[1]->Position().x); };
        // Which way the torso leans sideways: the head's offset across the lane from the body.
        auto lean = [&] { return head->Position().x - body->Position().x; };
        run(30, false);
        const engine::Vec3 runningHead = head->Position();
        const float runningSpread = handSpread();
        bool leanedLeft = false, leanedRight = false;
        float widest = 0.f, farthestBack = 0.f, lowest = 1e9f;
        for (int i = 0; i < 27; ++i) {  // the stagger's 0.45 s
            run(1, true);
            EXPECT_EQ(anim.Pose(), Art::RunnerPose::Stumble);
            widest = std::max(widest, handSpread());
            farthestBack = std::max(farthestBack, runningHead.z - head->Position().z);
            lowest = std::min(lowest, head->Position().y);
            if (i >= 3) {
                leanedLeft |= lean() < -0.3f;
                leanedRight |= lean() > 0.3f;
            }
        }
        EXPECT_GT(widest, runningSpread + 2.f) << "the arms fly out";
        EXPECT_GT(farthestBack, 1.f) << "knocked back on its heels";
        EXPECT_GT(lowest, runningHead.y - 2.f) << "still on its feet: a stagger, not a fall";
        EXPECT_EQ(leanedLeft && leanedRight, c.rocks) << "rocks from side to side only with full motion";
        EXPECT_TRUE(leanedLeft || leanedRight) << "the stagger leans";
        run(30, false);
        EXPECT_EQ(anim.Pose(), Art::RunnerPose::Run);
        EXPECT_LT(std::abs(head->Position().z - runningHead.z), 0.5f) << "upright again";
    }
    engine::Display::Set(before);
}

TEST(ArtBuilders, EveryBuilderAddsVisibleParts) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneObject&)> build;
        // A lower limit only, so adding detail to the art doesn't break the test.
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
        // A new world for each case keeps the builders from affecting one another.
        engine::World world;
        engine::SceneObject& root = world.CreateObject(c.name);
        c.build(root);
        std::vector<engine::MeshRenderer*> parts;
        root.GetComponentsInChildren(parts);
        EXPECT_GE(parts.size(), c.minParts);
    }
}

TEST(ArtBuilders, TheSkylineChangesDistrictAsTheRunGoesOn) {
    Art::ApplyColourPalette(Tarnwick::ColourPalette::Standard);  // as the settings do at start-up
    engine::World world;
    engine::SceneObject& background = world.CreateObject("Background");
    Art::BuildSkyline(background);
    engine::SceneObject* skyline = background.Children().front();
    auto* districts = skyline->GetComponent<Art::SkylineDistricts>();
    ASSERT_NE(districts, nullptr);
    ASSERT_GE(districts->districts.size(), 3u);
    auto standing = [&] {
        // Which districts show, and whether the one showing stands on the horizon.
        int shown = 0, at = -1;
        for (std::size_t i = 0; i < districts->districts.size(); ++i) {
            const engine::SceneObject& d = *districts->districts[i];
            if (!d.ActiveSelf()) continue;
            ++shown;
            if (std::abs(d.LocalPosition().y) < 0.01f) at = static_cast<int>(i);
        }
        return std::pair{shown, at};
    };
    struct Case {
        float z;          // where the background is along the track
        int district;     // standing after the change
    };
    const Case cases[] = {{900.f, 0}, {10500.f, 1}, {20500.f, 2}, {30500.f, 0}};
    std::set<std::array<long, 3>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        background.SetPosition({0.f, 0.f, c.z});
        int most = 0;
        std::size_t allocations = 0;
        for (int i = 0; i < 60 * 5; ++i) {
            testsupport::AllocationCounter counter;
            world.Frame(1.f / 60.f);
            allocations += counter.Count();
            most = std::max(most, standing().first);
        }
        EXPECT_LE(most, 1) << "never two cities on the horizon at once";
        // A change comes about once a minute in a run, in the middle of play.
        EXPECT_EQ(allocations, 0u) << "changing district allocates nothing";
        EXPECT_EQ(standing(), std::pair(1, c.district));
        // The near scene changed with it: walls, fields and trees.
        EXPECT_EQ(Art::DistrictColours(), c.district);
        const engine::Vec4 wall = engine::Materials::Find(engine::Materials::Color(Art::Palette::Wall)).color;
        const engine::Vec4 grass = engine::Materials::Find(engine::Materials::Color(Art::Palette::Grass)).color;
        const engine::Vec4 leaves = engine::Materials::Find(engine::Materials::Color(Art::Palette::Leaves)).color;
        seen.insert(std::array<long, 3>{std::lround(wall.r * 255.f) << 16 | std::lround(wall.g * 255.f) << 8 | std::lround(wall.b * 255.f),
                     std::lround(grass.r * 255.f) << 16 | std::lround(grass.g * 255.f) << 8 | std::lround(grass.b * 255.f),
                     std::lround(leaves.r * 255.f) << 16 | std::lround(leaves.g * 255.f) << 8 | std::lround(leaves.b * 255.f)});

        // Danger reads the same in every district.
        EXPECT_EQ(engine::Materials::Find(engine::Materials::Color(Art::Palette::BarrierRed)).color,
                  engine::Materials::FromHex(Art::Palette::BarrierRed));
    }
    EXPECT_EQ(seen.size(), 3u) << "each district has near colours of its own";
    Art::ApplyDistrictColours(0);
}

// The world beyond the walls: trees, houses and a hedge on the fields, in a
// handful of shared meshes whatever the segment's length, so every segment's
// scenery draws in the same few batches.
TEST(ArtBuilders, SceneryStandsBeyondTheWallsInSharedMeshes) {
    std::set<engine::MeshId> meshes;
    for (float length : {200.f, 300.f, 450.f}) {
        SCOPED_TRACE(length);
        engine::World world;
        engine::SceneObject& segment = world.CreateObject("segment");
        Art::BuildTrackSegment(segment, length);
        std::vector<engine::MeshRenderer*> parts;
        segment.GetComponentsInChildren(parts);
        int beyond = 0;
        for (engine::MeshRenderer* r : parts) {
            if (r->Owner().Name() != "Scenery Part") continue;
            meshes.insert(r->mesh);
            engine::Vec3 lo, hi;
            engine::Meshes::Get(r->mesh).Bounds(lo, hi);
            if (lo.x < -Art::kTrackHalfWidth - 2.f || hi.x > Art::kTrackHalfWidth + 2.f) ++beyond;
        }
        EXPECT_GE(beyond, 3 * static_cast<int>(length / Art::kSceneryBlock));
    }
    EXPECT_LE(meshes.size(), 3u) << "one mesh per colour, shared by every length";
}

// The track's sleepers and rails in meshes every segment shares whatever its
// length: every segment still gets one sleeper per lane every 5 units from
// 2.5 on, and rails that run its whole length in slices short enough to bend.
TEST(ArtBuilders, TrackSleepersAndRailsAreSharedMeshesThatFitEveryLength) {
    std::set<engine::MeshId> meshes;
    for (float length : {40.f, 60.f, 75.f, 90.f, 120.f, 440.f, 720.f}) {
        SCOPED_TRACE(length);
        engine::World world;
        engine::SceneObject& segment = world.CreateObject("segment");
        Art::BuildTrackSegment(segment, length);
        std::vector<engine::MeshRenderer*> parts;
        segment.GetComponentsInChildren(parts);
        std::set<long> sleeperRows;  // the Z of each row of sleepers, in tenths of a unit
        std::size_t sleeperBoxes = 0;
        float railLo = 1e9f, railHi = -1e9f, longestSlice = 0.f;
        for (engine::MeshRenderer* r : parts) {
            const std::string& name = r->Owner().Name();
            if (name != "Sleepers" && name != "Rails") continue;
            meshes.insert(r->mesh);
            const engine::MeshData& mesh = engine::Meshes::Get(r->mesh);
            const engine::Mat4& toSegment = r->Owner().LocalToWorld();
            const auto segmentZ = [&](std::size_t v) {
                return (toSegment * engine::Vec4(mesh.vertices[v].position, 1.f)).z;
            };
            if (name == "Sleepers") {
                for (std::size_t box = 0; box + 24 <= mesh.vertices.size(); box += 24) {
                    float lo = 1e9f, hi = -1e9f;
                    for (std::size_t v = box; v < box + 24; ++v) {
                        lo = std::min(lo, segmentZ(v));
                        hi = std::max(hi, segmentZ(v));
                    }
                    ++sleeperBoxes;
                    sleeperRows.insert(std::lround((lo + hi) * 5.f));
                }
            } else {
                // The bend moves vertices, so what matters is how far apart
                // the rails' cuts lie along Z, wherever they come from.
                std::vector<float> cuts;
                for (std::size_t v = 0; v < mesh.vertices.size(); ++v) cuts.push_back(segmentZ(v));
                std::sort(cuts.begin(), cuts.end());
                railLo = std::min(railLo, cuts.front());
                railHi = std::max(railHi, cuts.back());
                for (std::size_t i = 1; i < cuts.size(); ++i) longestSlice = std::max(longestSlice, cuts[i] - cuts[i - 1]);
            }
        }
        const long rows = std::lround(length / 5.f);
        EXPECT_EQ(sleeperBoxes, static_cast<std::size_t>(3 * rows)) << "three lanes of sleepers";
        ASSERT_EQ(sleeperRows.size(), static_cast<std::size_t>(rows));
        EXPECT_EQ(*sleeperRows.begin(), 25);
        EXPECT_EQ(*sleeperRows.rbegin(), std::lround((length - 2.5f) * 10.f));
        EXPECT_NEAR(railLo, 0.f, 1e-3f);
        EXPECT_NEAR(railHi, length, 1e-3f);
        EXPECT_LE(longestSlice, Art::kBendSliceLength + 1e-3f);
    }
    EXPECT_LE(meshes.size(), 12u) << "a few meshes shared by every length";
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
        // The limits start inverted so that the first board replaces both.
        float bottom = 1e9f, top = -1e9f;
        std::vector<engine::MeshRenderer*> parts;
        root.GetComponentsInChildren(parts);
        for (engine::MeshRenderer* r : parts) {
            // Legs and other parts are left out, since a high barrier's legs would otherwise pull
            // the bottom down to the ground.
            if (r->Owner().Name() != "Board") continue;
            // Half the y scale is the half height of a mesh one unit tall: a board centred at 9
            // with scale 4 would reach from 7 to 11.
            const float y = r->Owner().Position().y, h = r->Owner().LocalScale().y * 0.5f;
            bottom = std::min(bottom, y - h);
            top = std::max(top, y + h);
        }
        EXPECT_GE(bottom, c.minBottom);
        EXPECT_LE(top, c.maxTop);
        // A rolled runner is 4 tall, a standing one 9.
        if (c.high) {
            // A bottom between the two heights lets a rolled runner through and stops a standing
            // one.
            EXPECT_GT(bottom, 4.f);
            EXPECT_LT(bottom, 9.f);
        }
    }
}

}  // namespace
