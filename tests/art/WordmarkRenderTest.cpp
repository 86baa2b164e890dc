// The splash's wordmark as a player sees it, in portrait and on a TV: set as
// the menu's title is (white letters in a heavy navy outline over a drop
// shadow), with the tagline on an orange ribbon in the game's palette.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SplashScene.h"
#include "art/ScreenShare.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "run/SplashManager.h"
#include "support/DeviceShape.h"
#include "uikit/UIView.h"

using namespace Tarnwick;

namespace {

using Shape = testsupport::Screen;

// Needs no running game: the test builds a world of its own, and the fixture supplies the device
// shape, a renderer of the same size and the colour measurements on the last picture read.
class WordmarkRender : public ::testing::TestWithParam<Shape> {
protected:
    // The shape is set before the test body builds the splash, so the scene is made for this
    // screen from the start.
    void SetUp() override {
        m_Shape.emplace(GetParam());
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(GetParam().width, GetParam().height);
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
    }
    // The test's world is a local of its body, so it is already gone when this runs.
    void TearDown() override {
        gpu.reset();
        m_Shape.reset();
    }
    static engine::UIRect RectOf(engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); }
    template <class Test>
    float Share(const engine::UIRect& r, Test test) const {
        return testsupport::ShareOfScreenRect(pixels, gpu->Width(), gpu->Height(), r, test);
    }

    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    std::vector<unsigned char> pixels;
    std::optional<testsupport::DeviceShape> m_Shape;
};

// No pixel can pass two of these three tests: White needs blue above 215 and Orange needs it below
// 80, while Outline needs red below 40 and the others need it above 200.
const auto White = [](unsigned r, unsigned g, unsigned b) { return r > 215 && g > 215 && b > 215; };
const auto Outline = [](unsigned r, unsigned g, unsigned b) { return r < 40 && g < 45 && b < 80; };
const auto Orange = [](unsigned r, unsigned g, unsigned b) { return r > 200 && g > 90 && g < 180 && b < 80; };

TEST_P(WordmarkRender, TheWordmarkIsSetAsTheMenusTitleWithItsTaglineOnARibbon) {
    engine::World world;
    world.RegisterScene("Splash", [](engine::World& w) { BuildSplashScene(w, {}); });
    world.LoadSceneNow("Splash");
    const float dt = 1.f / 60.f;
    // The scene gets two frames to come up before its manager is looked for.
    world.Frame(dt);
    world.Frame(dt);
    ASSERT_TRUE(SplashManager::Get);
    SplashManager::Get->PrivacyViewOnClickAgree();  // the logo, whether or not this machine was asked before
    // One second of frames, so that the logo view has taken over from the consent before the
    // picture is taken.
    for (int i = 0; i < 60; ++i) world.Frame(dt);
    engine::SceneObject* logo = world.FindObject("LogoView");
    // Fatal, because the title and tagline are looked up under this object.
    ASSERT_TRUE(logo && logo->GetComponent<UIView>()->IsShown());
    gpu->Render(world);
    gpu->ReadPixels(pixels);
    if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/wordmark-" + GetParam().name + ".png");

    engine::SceneObject* title = logo->Find("Title");
    engine::SceneObject* tagline = logo->Find("Tagline");
    ASSERT_TRUE(title && tagline);
    const engine::UIRect t = RectOf(*title);
    EXPECT_GT(Share(t, White), 0.15f) << "bold white letters";
    EXPECT_GT(Share(t, Outline), 0.08f) << "in a heavy navy outline and shadow";
    const engine::UIRect ribbon = RectOf(*tagline);
    EXPECT_GT(Share(ribbon, Orange), 0.45f) << "the tagline on an orange ribbon";
    EXPECT_GT(Share(ribbon, White), 0.06f) << "its words in white";
    // The ribbon may overlap the lowest fifth of the title's rectangle: for a title at y = 500 and
    // 100 high, its top must stay below 520.
    EXPECT_LT(ribbon.y + ribbon.height, t.y + 0.2f * t.height) << "under the wordmark";
    const float w = static_cast<float>(GetParam().width);
    // The title must fit the picture's width, which is tightest in portrait at 540 pixels.
    EXPECT_GE(t.x, 0.f);
    EXPECT_LE(t.x + t.width, w);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WordmarkRender,
                         ::testing::Values(Shape{"Portrait", 540, 960, false}, Shape{"Tv", 1280, 720, true}),
                         testsupport::ScreenName);

}  // namespace
