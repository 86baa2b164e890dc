// Where the runner lands on screen, seen through the camera the renderer
// uses (blends, world bend and all), on every shape of screen the game
// opens on: in the menu it stands whole between the heading and the
// buttons, and from the press of Play into the run it never leaves the
// picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "character/CameraMenuFraming.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/RunFixture.h"
#include "support/DeviceShape.h"

using namespace Tarnwick;
using engine::Vec2;
using engine::Vec3;

namespace {

using testsupport::Screen;

// Pixel bounds, top row first.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

class RunnerFraming : public testsupport::RunFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        m_Shape.emplace(GetParam());
        RunFixture::SetUp();
    }
    void TearDown() override {
        RunFixture::TearDown();
        m_Shape.reset();
    }

    // The runner's figure (feet to cap, arms out) as the picture shows it.
    Box RunnerOnScreen() const {
        const int w = GetParam().width, h = GetParam().height;
        const engine::ViewData view = engine::RenderSystem::ComputeView(w, h);
        const engine::BendParameters& bend = engine::CurvedWorldController::Applied();
        const Vec3 centre = Tarnwick::Character::main->Owner().Position() + kRunnerFigureCentre;
        const Vec3 half(kRunnerFigureWidth * 0.45f, kRunnerFigureHeight * 0.45f, 1.2f);
        Box box;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = centre + half * Vec3(corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f, corner & 4 ? 1.f : -1.f);
            const engine::Vec4 clip =
                view.viewProjection * engine::Vec4(engine::BendPoint(p, view.cameraPosition, bend), 1.f);
            if (clip.w <= 0.f) return {-1e9f, -1e9f, 1e9f, 1e9f};  // behind the camera: nowhere in the picture
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(w);
            const float y = (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(h);
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
        }
        return box;
    }
    // A control's screen bounds, top row first.
    Box Control(const char* path) {
        engine::SceneObject* obj = world.FindObject("UI")->Find(path);
        EXPECT_NE(obj, nullptr) << path;
        if (!obj) return {};
        const engine::UIRect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
        const float h = static_cast<float>(GetParam().height);
        return {r.x, h - (r.y + r.height), r.x + r.width, h - r.y};
    }
    ::testing::AssertionResult InsideFrame(const Box& b) const {
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        if (b.x0 >= 0.f && b.y0 >= 0.f && b.x1 <= w && b.y1 <= h) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "runner at x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1
                                             << " of a " << w << "x" << h << " picture";
    }

    std::optional<testsupport::DeviceShape> m_Shape;
};

TEST_P(RunnerFraming, MenuShowsTheWholeRunnerBetweenHeadingAndPlay) {
    StepSeconds(1.f);  // the menu has slid in and the camera settled
    const Box runner = RunnerOnScreen();
    const Box best = Control("MainMenuView/Best");
    const Box play = Control("MainMenuView/PlayButton");
    EXPECT_TRUE(InsideFrame(runner));
    EXPECT_GT(runner.y0, best.y1) << "the cap sits under the best score";
    EXPECT_LT(runner.y1, play.y0) << "the feet stand above Play";
    // Not a speck either: the figure fills most of the band.
    EXPECT_GT(runner.y1 - runner.y0, 0.6f * (play.y0 - best.y1));
    for (const char* button : {"MainMenuView/ShopButton", "MainMenuView/SkinsButton", "MainMenuView/FreeRewardButton"}) {
        const Box b = Control(button);
        const bool apart = b.x1 <= runner.x0 || b.x0 >= runner.x1 || b.y0 >= runner.y1 || b.y1 <= runner.y0;
        EXPECT_TRUE(apart) << button << " covers the runner";
    }
}

TEST_P(RunnerFraming, RunnerStaysInThePictureFromPlayIntoTheRun) {
    StepSeconds(1.f);
    Tarnwick::GameUIManager::Get->MainMenuViewOnClickStartGame();
    // The blend to the gameplay camera, the run's start and its first strides.
    for (int frame = 0; frame < 240; ++frame) {
        Step(1);
        const Box runner = RunnerOnScreen();
        ASSERT_TRUE(InsideFrame(runner)) << "frame " << frame << " after Play";
    }
    EXPECT_TRUE(Game().InGame);
}

const Screen kScreens[] = {
    {"Portrait", 540, 960, false},
    {"Tv", 1280, 720, true},
    {"Window4x3", 1024, 768, false},
    {"Window3x4", 768, 1024, false},
    {"Window16x9", 1280, 720, false},
};
INSTANTIATE_TEST_SUITE_P(Screens, RunnerFraming, ::testing::ValuesIn(kScreens),
                         testsupport::ScreenName);

}  // namespace
