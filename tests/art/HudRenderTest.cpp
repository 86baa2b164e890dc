// The gameplay HUD as a player sees it: rendered offscreen over a running
// game, its digits must be legible (each digit's glyph the same wherever it
// appears and unlike the others, white on a dark outline) and the pause
// button a navy button with a white picture, in portrait and in landscape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "character/CarryItems.h"
#include "character/ItemUI.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "screens/DisplayScore.h"
#include "screens/LabelNumber.h"

using namespace Tarnwick;

namespace {

// One screen size in pixels, the parameter that each test in this suite is run with.
struct Size {
    int width, height;
};

// Fixture for a rendered HUD. A test renders the world and reads the result into pixels, and only
// then can Mask and the shares built on it mean anything, as they look at the last picture read
// back.
class HudRender : public testsupport::RunFixture, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        // Set before the base set-up, so that anything reading the screen size while the world is
        // built already gets this orientation.
        engine::Application::SetScreenSize(GetParam().width, GetParam().height);
        RunFixture::SetUp();
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(GetParam().width, GetParam().height);
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
        // Set again from the renderer's own size, because the screen rectangles are used below as
        // indices into its pixels and both must share one scale.
        engine::Application::SetScreenSize(gpu->Width(), gpu->Height());
    }
    void TearDown() override {
        // Runs after a skipped set-up too. The screen size is static state that outlives the test,
        // so it goes back to the portrait size for whatever runs next.
        gpu.reset();
        RunFixture::TearDown();
        engine::Application::SetScreenSize(540, 960);
    }

    // Pixels of a screen rectangle (origin bottom left) as a mask of `test`.
    template <class Test>
    std::vector<bool> Mask(const engine::UIRect& r, Test test) const {
        std::vector<bool> mask;
        const int w = gpu->Width(), h = gpu->Height();
        // Whole pixels from the rounded corner, so same-sized cells give masks of one shape.
        const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
        // The size is cut to whole pixels apart from the position: cells 20.7 wide at x 10.4 and
        // 10.6 start at 10 and 11, yet both give 20 columns.
        for (int y = y0; y < y0 + static_cast<int>(r.height); ++y) {
            for (int x = x0; x < x0 + static_cast<int>(r.width); ++x) {
                // Rectangles count y upwards while the pixels start with the top row, so at height
                // 960 y 0 reads row 959.
                const int row = h - 1 - y;
                if (x < 0 || x >= w || row < 0 || row >= h) {
                    // A pixel off the screen counts as a miss instead of being left out, which
                    // keeps later entries in step for Overlap and the full area in Share.
                    mask.push_back(false);
                    continue;
                }
                const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u;
                mask.push_back(test(pixels[i], pixels[i + 1], pixels[i + 2]));
            }
        }
        return mask;
    }
    // Part of the mask that is set, from 0 to 1. An empty mask gives 0, so a lower bound fails on
    // it.
    static float Share(const std::vector<bool>& m) {
        std::size_t n = 0;
        for (bool b : m) n += b ? 1 : 0;
        return m.empty() ? 0.f : static_cast<float>(n) / static_cast<float>(m.size());
    }
    // Pixels set in both masks over pixels set in at least one: 1,1,0 against 1,0,0 gives 1/2.
    // Shared background is not counted, as it would make any two glyphs look alike, and two blank
    // masks give 0, not a perfect match.
    static float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
        std::size_t both = 0, either = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            both += a[i] && b[i] ? 1 : 0;
            either += a[i] || b[i] ? 1 : 0;
        }
        return either ? static_cast<float>(both) / static_cast<float>(either) : 0.f;
    }
    static engine::UIRect RectOf(const engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); }

    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    // Four bytes a pixel, top row first, as of the last ReadPixels.
    std::vector<unsigned char> pixels;
};

const auto White = [](unsigned r, unsigned g, unsigned b) { return r > 215 && g > 215 && b > 215; };
const auto Dark = [](unsigned r, unsigned g, unsigned b) { return r + g + b < 200; };
// Blue must lead both other channels, so greys and white fail however dark or bright they are. The
// sums are unsigned int and cannot wrap at 255.
const auto Navy = [](unsigned r, unsigned g, unsigned b) { return b > r + 25 && b > g + 10 && r < 90; };
const auto Gold = [](unsigned r, unsigned g, unsigned b) { return r > 200 && g > 150 && b < 110; };

TEST_P(HudRender, ScoreDigitsAreLegibleAndThePauseButtonIsThere) {
    // As the start button does: the HUD replaces the menu.
    GameUIManager::Get->ShowUI();
    StartRun();
    StepSeconds(1.f);
    engine::SceneObject& hud = *world.FindObject("UI")->Find("GameplayView");
    DisplayScore& score = *hud.Find("Score")->GetComponent<DisplayScore>();
    // Holds a repeated digit, the zeros at indices 1 and 4, beside three different ones. No step
    // runs before the render, so the picture is taken with this score.
    score.SetScore(90210);
    const int calls = gpu->Render(world);
    gpu->ReadPixels(pixels);
    if (const char* keep = std::getenv("PIBBET_KEEP_HUD_SHOT")) gpu->Save(keep);
    EXPECT_EQ(engine::RenderSystem::Of(world).Stats().uiDrawCalls, 1) << "the whole HUD is one batch";
    EXPECT_LE(calls, 80);

    std::vector<std::vector<bool>> glyphs;
    for (const auto& digit : score.Digits) {
        SCOPED_TRACE(digit->Owner().Name());
        const engine::UIRect cell = RectOf(digit->Owner());
        glyphs.push_back(Mask(cell, White));
        const float white = Share(glyphs.back());
        // The lower bound catches a blank cell, the upper one a cell filled in as a block.
        EXPECT_GT(white, 0.12f) << "a bold white glyph";
        EXPECT_LT(white, 0.6f);
        EXPECT_GT(Share(Mask(cell, Dark)), 0.05f) << "with its dark outline";
    }
    // Stops the test here on any other count, since the comparisons below index up to 4.
    ASSERT_EQ(glyphs.size(), 5u);  // "90210"
    EXPECT_GT(Overlap(glyphs[1], glyphs[4]), 0.9f) << "both zeros alike";
    // Indices into 9,0,2,1,0, so the pairs are 9 with 0, 2 with 1, 2 with 0, 1 with 0, and 9 with
    // 2.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{2, 1}, std::pair{3, 4}, std::pair{0, 2}}) {
        EXPECT_LT(Overlap(glyphs[static_cast<std::size_t>(a)], glyphs[static_cast<std::size_t>(b)]), 0.75f)
            << "digits " << a << " and " << b << " tell apart";
    }

    const engine::UIRect pause = RectOf(*hud.Find("PauseButton"));
    EXPECT_GE(pause.width, 72.f) << "a touch target of at least 72 reference pixels";
    EXPECT_GT(Share(Mask(pause, Navy)), 0.4f);
    EXPECT_GT(Share(Mask(pause, White)), 0.05f) << "the pause bars";
    EXPECT_GT(Share(Mask(RectOf(*hud.Find("CoinsRow/CoinIcon")), Gold)), 0.3f);
}

// Each power-up's badge draws its picture in the colour of its pickup, so
// five badges at once are five colours, and the magnet's is the red of the
// horseshoe on the track.
TEST_P(HudRender, PowerUpBadgesWearTheColoursOfTheirPickups) {
    GameUIManager::Get->ShowUI();
    StartRun();
    StepSeconds(0.5f);
    CarryItems& carrier = *CarryItems::Get;
    carrier.CarryJetPack();
    carrier.CarrySneaker();
    carrier.CarryMagnet();
    carrier.CarryX2_Multiple();
    carrier.CarryHoverBoard();
    StepSeconds(0.2f);
    const int calls = gpu->Render(world);
    gpu->ReadPixels(pixels);
    if (const char* keep = std::getenv("PIBBET_KEEP_BADGES_SHOT")) gpu->Save(keep);
    EXPECT_LE(calls, 80);
    struct Seen {
        ItemType type;
        engine::Vec3 mean;  // of the picture's bright pixels, 0..255
    };
    std::vector<Seen> seen;
    for (engine::SceneObject* badge : carrier.badgeContainer->Children()) {
        const ItemUI* ui = badge->GetComponent<ItemUI>();
        if (!badge->ActiveSelf() || !ui || !ui->Icon) continue;
        const engine::UIRect r = RectOf(ui->Icon->Owner());
        engine::Vec3 sum(0.f);
        int n = 0;
        const int w = gpu->Width(), h = gpu->Height();
        // Both edges are simply cut to whole pixels here, as only a mean is taken and no two masks
        // have to line up.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const int row = h - 1 - y;
                if (x < 0 || x >= w || row < 0 || row >= h) continue;
                const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u;
                const engine::Vec3 c(pixels[i], pixels[i + 1], pixels[i + 2]);
                // Judged by the strongest channel, so a pure red of 200,30,30 stays while 20,40,90
                // goes. Counting the dark backing would pull all the means towards one colour.
                if (std::max({c.r, c.g, c.b}) < 150.f) continue;  // the navy disc and the ring's shade
                sum += c;
                ++n;
            }
        }
        // Also keeps the division below away from zero.
        ASSERT_GT(n, 20) << "the picture shows";
        for (ItemType t : {ItemType::Jet, ItemType::Sneaker, ItemType::Magnet, ItemType::X2_Multiple, ItemType::HoverBoard}) {
            if (ui->ShowsType(t)) seen.push_back({t, sum / static_cast<float>(n)});
        }
    }
    // A badge skipped above or matching none of the types shows up here as a missing entry.
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t a = 0; a < seen.size(); ++a) {
        for (std::size_t b = a + 1; b < seen.size(); ++b) {
            // Straight distance in RGB: 200,40,40 and 200,80,60 are about 44.7 apart and would
            // just fail.
            EXPECT_GT(glm::length(seen[a].mean - seen[b].mean), 45.f)
                << CarryItems::IconName(seen[a].type) << " and " << CarryItems::IconName(seen[b].type) << " tell apart";
        }
        if (seen[a].type == ItemType::Magnet) {
            const engine::Vec3 m = seen[a].mean;
            // Green and blue must each stay under 60% of red, so at red 200 both are below 120; a
            // white picture has them about equal and fails.
            EXPECT_TRUE(m.r > 180.f && m.g < m.r * 0.6f && m.b < m.r * 0.6f)
                << "the magnet is red, not white: " << m.r << "," << m.g << "," << m.b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, HudRender, ::testing::Values(Size{540, 960}, Size{1280, 720}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Test names within a suite must be unique, so a second portrait or
                             // landscape size would need a name that says more.
                             return info.param.width < info.param.height ? "Portrait" : "Landscape";
                         });

}  // namespace
