// On a TV the selected control must be seen at once, on every screen: for
// every control the remote's arrows reach, the picture with its reticle is
// compared pixel by pixel with the same frame drawn without it, and all the
// way round the control the reticle stands out from what is behind it by a
// contrast ratio of at least 3:1, at every moment of its pulse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "access/AccessPage.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Application.h"
#include "platform/services/Advertising.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneTransition.h"
#include "platform/ui/Selectable.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "support/DeviceShape.h"
#include "uikit/UISelectReticle.h"
#include "uikit/UIView.h"

using namespace Tarnwick;
using engine::SceneObject;

namespace {

// Undoes the sRGB curve of one colour byte, because contrast is defined on linear light. Near
// black the curve is a straight line: 10 gives 0.0392 and is divided by 12.92, while 11 gives
// 0.0431 and takes the power branch. The result runs from 0 to 1.
double Linear(unsigned char c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1. Alpha is not read.
double Luminance(const unsigned char* p) { return 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]); }
// The order of the two pixels does not matter. Equal colours give 1, black against white gives
// 1.05 / 0.05 = 21, and against black a luminance of 0.1 is just enough for 3.
double Contrast(const unsigned char* a, const unsigned char* b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SelectionRender : public testsupport::RunFixture {
protected:
    // The TV shape is in place before the base fixture sets up. A skip here leaves out the test
    // body, but TearDown still runs.
    void SetUp() override {
        m_Shape.emplace(true, 1280, 720);
        RunFixture::SetUp();
        gpu = std::make_unique<engine::sdl::OffscreenRenderer>(1280, 720);
        if (!gpu->Ok()) GTEST_SKIP() << "no GL ES 3 context in this environment";
    }
    // Undone in the reverse order of SetUp: the renderer goes while the base fixture is still up,
    // and the device shape goes last.
    void TearDown() override {
        gpu.reset();
        RunFixture::TearDown();
        m_Shape.reset();
    }
    GameUIManager& Ui() { return *GameUIManager::Get; }
    engine::EventSystem& Es() { return *engine::EventSystem::current; }

    // Every control the arrows lead to from the selection now.
    std::vector<SceneObject*> Reachable() {
        // A breadth-first walk that uses the real navigation. With nothing selected the list stays
        // empty and the loop does not run.
        SceneObject* start = Es().CurrentSelected();
        std::vector<SceneObject*> order;
        std::set<SceneObject*> seen;
        if (start) {
            order.push_back(start);
            seen.insert(start);
        }
        // The list is both the queue and the result. It grows inside the loop, so it is walked by
        // index: an iterator could be left dangling by push_back.
        for (std::size_t i = 0; i < order.size(); ++i) {
            for (auto dir : {engine::MoveDirection::Left, engine::MoveDirection::Right, engine::MoveDirection::Up,
                             engine::MoveDirection::Down}) {
                // Navigate moves the selection, so it is put back on the control before the next
                // direction is tried.
                Es().SetSelectedGameObject(order[i]);
                Es().Navigate(dir);
                // The insert succeeds only the first time a control is met, which ends the walk
                // even when the arrows lead round in a circle.
                if (SceneObject* next = Es().CurrentSelected(); next && seen.insert(next).second) order.push_back(next);
            }
        }
        Es().SetSelectedGameObject(start);
        return order;
    }

    // The weakest contrast of the reticle round `control`: at points along
    // each side, the strongest difference between the two pictures on the
    // way out from the control's edge.
    double RingContrast(SceneObject& control, const std::string& shot) {
        // ASSERT macros need a function that returns void, so a missing reticle is reported with
        // EXPECT, and the 0 returned then fails the caller's bound as well.
        UISelectReticle* reticle = UISelectReticle::Existing();
        EXPECT_NE(reticle, nullptr);
        if (!reticle) return 0.0;
        EXPECT_EQ(reticle->Parent(), control.GetComponent<engine::RectTransform>()) << "the reticle is on the control";
        gpu->Render(world);
        gpu->ReadPixels(with);
        if (const char* dir = std::getenv("PIBBET_KEEP_SHOTS")) gpu->Save(std::string(dir) + "/" + shot + ".png");
        // No Step runs between the two renders, so the pulse stays at the same moment and the
        // reticle is what differs between the pictures.
        reticle->Owner().SetActive(false);
        gpu->Render(world);
        gpu->ReadPixels(without);
        reticle->Owner().SetActive(true);

        const engine::UIRect r = control.GetComponent<engine::RectTransform>()->ScreenRect();
        const int w = gpu->Width(), h = gpu->Height();
        // Far enough for the padding and the widest breath of the pulse.
        const int reach = static_cast<int>(12.f + 0.16f * std::max(r.width, r.height) * 0.5f);
        // Screen y counts up from the bottom and picture rows count down from the top, so y = 0
        // reads row 719 of 720. Nothing is checked here: the caller must keep x and y inside the
        // picture.
        auto at = [&](const std::vector<unsigned char>& px, int x, int y) {
            return &px[(static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u];
        };
        double weakest = 1e9;
        struct Side {
            float x0, y0, x1, y1;  // along the side
            int nx, ny;            // outward
        };
        // Bottom, top, left, right. With y pointing up, outward from the bottom side is -1.
        const Side sides[] = {
            {r.x, r.y, r.x + r.width, r.y, 0, -1},
            {r.x, r.y + r.height, r.x + r.width, r.y + r.height, 0, 1},
            {r.x, r.y, r.x, r.y + r.height, -1, 0},
            {r.x + r.width, r.y, r.x + r.width, r.y + r.height, 1, 0},
        };
        for (const Side& s : sides) {
            // Five points a side, at 0.25, 0.375, 0.5, 0.625 and 0.75 of its length, which keeps
            // clear of the corners. The limit lies a little above 0.75 so that the last point is
            // taken.
            for (float f = 0.25f; f <= 0.76f; f += 0.125f) {
                const int x = static_cast<int>(std::lround(s.x0 + (s.x1 - s.x0) * f));
                const int y = static_cast<int>(std::lround(s.y0 + (s.y1 - s.y0) * f));
                // 1 is the ratio of two equal pixels, so a point where the reticle changes
                // nothing, or whose way out starts off the picture, scores 1 and fails.
                double best = 1.0;
                // A 200x80 control is searched 12 + 0.16 * 100 = 28 pixels outward. One strong
                // pixel on the way is enough for this point, while the result is the weakest of
                // the points.
                for (int d = 0; d <= reach; ++d) {
                    const int px = x + s.nx * d, py = y + s.ny * d;
                    if (px < 0 || py < 0 || px >= w || py >= h) break;
                    best = std::max(best, Contrast(at(with, px, py), at(without, px, py)));
                }
                if (best < weakest) {
                    weakest = best;
                    where = "at " + std::to_string(x) + "," + std::to_string(y) + " outward " + std::to_string(s.nx) + "," +
                            std::to_string(s.ny) + " of the control at " + std::to_string(static_cast<int>(r.x)) + "," +
                            std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.width)) + "x" +
                            std::to_string(static_cast<int>(r.height));
                }
            }
        }
        return weakest;
    }

    std::unique_ptr<engine::sdl::OffscreenRenderer> gpu;
    // Both are overwritten by each RingContrast call that finds a reticle.
    std::vector<unsigned char> with, without;
    std::string where;  // the weakest point of the last ring measured
    std::optional<testsupport::DeviceShape> m_Shape;
};

TEST_F(SelectionRender, EveryControlTheArrowsReachIsMarkedAtAContrastOfThreeToOne) {
    struct Case {
        const char* name;
        std::function<void()> to;
    };
    // The wait is capped at 200 steps, so a transition that never ends cannot hang the test.
    auto leaveRun = [this] {
        Ui().PauseViewOnClickExitGame();
        for (int i = 0; i < 200 && engine::SceneTransition::Find()->IsBusy(); ++i) Step(1);
        Step(2);
    };
    // The steps form a chain: each starts on the screen the one before left open, as "more" first
    // cancels the question "reset" opened. A case that is added or moved must fit its neighbours.
    const Case cases[] = {
        {"menu", [this] { Ui().ShowMainMenu(); }},
        {"settings", [this] { Ui().MainMenuViewOnClickSettings(); }},
        {"reset", [this] { Ui().SettingsViewAskResetData(); }},
        {"more", [this] {
             Ui().SettingsViewCancelResetData();
             Ui().HideAllViews();
             AccessPage::Get->Open();
         }},
        {"quit", [this] {
             AccessPage::Get->Back();
             StepSeconds(0.5f);
             Ui().MainMenuViewOnClickBack();
         }},
        {"shop", [this] { Ui().MainMenuViewOnClickShop(); }},
        {"skins", [this] { Ui().MainMenuViewOnClickSkins(); }},
        {"pause", [this] {
             Ui().ShowMainMenu();
             StartRun();
             Game().PauseGame();
         }},
        {"offer", [this] {
             Game().ResumeGame();
             StepSeconds(0.5f);
             Game().EndGame();
             StepSeconds(1.6f);
         }},
        {"gameover", [this] { Ui().ShowGameOver(); }},
        {"card", [this, leaveRun] {
             leaveRun();
             engine::Advertising::Initialize(world, "", engine::Advertising::Mode::Fill);
             engine::Advertising::ShowInterstitial({});
             StepSeconds(3.5f);
         }},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.to();
        StepSeconds(0.6f);
        const std::vector<SceneObject*> controls = Reachable();
        // Fatal, because the later cases build on this screen and the pulse check takes the first
        // control.
        ASSERT_FALSE(controls.empty());
        for (SceneObject* control : controls) {
            SCOPED_TRACE(control->Name());
            Es().SetSelectedGameObject(control);
            // The frames let the reticle move to the new selection before RingContrast checks its
            // parent.
            Step(2);
            EXPECT_GE(RingContrast(*control, std::string(c.name) + "-" + control->Name()), 3.0) << where;
            ++checked;
        }
        // The pulse at its smallest and widest, on the screen's first control
        // (on three screens: dark panel, the open scene, the card).
        if (std::string(c.name) != "menu" && std::string(c.name) != "settings" && std::string(c.name) != "card") continue;
        Es().SetSelectedGameObject(controls.front());
        // Eight looks, 8 frames apart, cover 64 frames and so one whole pulse.
        for (int phase = 0; phase < 8; ++phase) {
            SCOPED_TRACE(phase);
            Step(8);  // the pulse's period is about 63 frames
            EXPECT_GE(RingContrast(*controls.front(), std::string(c.name) + "-pulse"), 3.0) << where;
        }
    }
    // Guards against passing with hardly anything checked, should the arrows stop leading
    // anywhere. A control met on two screens counts twice, and the pulse looks are not counted.
    EXPECT_GT(checked, 40);
}

}  // namespace
