/*
 * Builds the headless game scene and checks what surrounds a run: the HUD parts that depend on
 * device and build, the frame rate setting, the score digits, and the change between gameplay and
 * pause views. The parameterised tests configure the application before the scene is built and put
 * the saved configuration back after it is torn down. The others use the plain fixture, and one
 * sets its start option in the constructor because SetUp reads it while loading the scene.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameSettings.h"
#include "run/GameUIManager.h"
#include "run/RunFixture.h"
#include "screens/DisplayScore.h"

using namespace Tarnwick;

namespace {
// Builds the game scene as a given kind of device and build.
struct DeviceCase {
    bool tv;
    bool development;
};

class SceneOnDevice : public testsupport::RunFixture, public ::testing::WithParamInterface<DeviceCase> {
protected:
    void SetUp() override {
        m_Saved = engine::Application::Get();
        auto info = m_Saved;
        info.tvDevice = GetParam().tv;
        info.developmentBuild = GetParam().development;
        // This comes before RunFixture::SetUp, which loads the scene and runs its first frame, so
        // start-up code already sees this device and build.
        engine::Application::Configure(info);
        RunFixture::SetUp();
    }
    void TearDown() override {
        RunFixture::TearDown();
        // The configuration is shared by the whole process; without this, the next test would
        // inherit the device of this one.
        engine::Application::Configure(m_Saved);
    }
    // The name is a path below GameplayView. The object and its label must exist, since each
    // lookup is dereferenced at once.
    engine::UITextLabel& Label(const char* name) {
        return *world.FindObject("UI")->Find(std::string("GameplayView/") + name)->GetComponent<engine::UITextLabel>();
    }
    engine::Application::Info m_Saved;
};
}  // namespace

TEST_P(SceneOnDevice, PauseButtonAndDiagnosticsFollowTheDevice) {
    EXPECT_EQ(Game().PauseButton->ActiveSelf(), !GetParam().tv) << "no pause button on TV devices";
    EXPECT_EQ(Label("ActiveSegment").Owner().ActiveSelf(), GetParam().development);
    EXPECT_EQ(Label("SegmentCount").Owner().ActiveSelf(), GetParam().development);
}

TEST_P(SceneOnDevice, SegmentDiagnosticsOnlyInDevelopmentBuilds) {
    // The name is static and outlives a scene, so a value from an earlier test could otherwise
    // pass for this run's.
    Character::LastLevelName.clear();
    StartRun();
    StepSeconds(3.f);
    if (GetParam().development) {
        EXPECT_EQ(Character::LastLevelName, "Quiet Track") << "the name without \"(Clone)\"";
        EXPECT_EQ(Character::LastLevelName.find("(Clone)"), std::string::npos);
        // A result of 0 means the text begins with the prefix; the number after it is left open.
        EXPECT_EQ(Label("SegmentCount").Text().rfind("Segment Count: ", 0), 0u);
        EXPECT_EQ(Label("ActiveSegment").Text(), Character::LastLevelName);
    } else {
        EXPECT_TRUE(Character::LastLevelName.empty());
        EXPECT_TRUE(Label("SegmentCount").Text().empty());
    }
}

// All four combinations run, which shows that the pause button depends on the TV flag alone and
// the diagnostics on the build alone.
INSTANTIATE_TEST_SUITE_P(Devices, SceneOnDevice,
                         ::testing::Values(DeviceCase{false, false}, DeviceCase{true, false}, DeviceCase{false, true},
                                           DeviceCase{true, true}));

struct RunCollaborators : testsupport::RunFixture {};

TEST_F(RunCollaborators, FrameRateSetting) {
    engine::LogCapture log;
    GameSettings::UpdateFps();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "FPS: 30"), 1);
    GameSettings::SetIsFps60Enabled(true);
    EXPECT_EQ(engine::Settings::GetInt("fps_60_enabled"), 1);
    // The setting is stored but UpdateFps has not been called since, so the target is still 30 and
    // this frame logs the mismatch.
    Step(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Framerate is not 60 FPS but 60 FPS is enabled in settings."), 1);
    GameSettings::UpdateFps();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    Step(1);
    // The capture still holds the earlier warning, so a count of 1 means that this frame added
    // none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Framerate is not 60 FPS"), 1) << "no warning once it agrees";
}

TEST_F(RunCollaborators, ScoreDigitsAndTheirLabel) {
    StartRun();
    StepSeconds(2.f);
    const DisplayScore& digits = *world.FindObject("UI")->Find("GameplayView/Score")->GetComponent<DisplayScore>();
    EXPECT_GT(digits.Score(), 0);
    EXPECT_EQ(digits.Score(), GameStats::Instance().score());
    char expected[16];
    std::snprintf(expected, sizeof expected, "%05d", digits.Score());
    EXPECT_EQ(digits.Shown(), expected);

    DisplayScore& d = *world.FindObject("UI")->Find("GameplayView/CoinsRow/Coins")->GetComponent<DisplayScore>();
    struct Case {
        int value;
        const char* shown;
    };
    // Rows grow and never shrink: after six digits, 0 shows on all six.
    for (const Case& c : {Case{7, "00007"}, Case{123456, "123456"}, Case{0, "000000"}, Case{-3, "000000"}}) {
        // One row takes the cases in order, so 0 fills six places only because 123456 came before
        // it. A negative value shows as zero.
        d.SetScore(c.value);
        EXPECT_EQ(d.Shown(), c.shown);
    }
}

// The program starts the run at once, the way the start button does: the
// gameplay HUD replaces the main menu and stays through a pause.
struct SceneStartedAtOnce : testsupport::RunFixture {
    SceneStartedAtOnce() { startRunAtOnce = true; }
};

TEST_F(SceneStartedAtOnce, TheGameplayHudReplacesTheMenu) {
    ASSERT_TRUE(GameUIManager::Get);
    const GameUIManager& ui = *GameUIManager::Get;
    EXPECT_TRUE(Game().IsStarting());
    EXPECT_EQ(ui.VisibleView(), ui.GameplayView.Get());
    // The run becomes active half a second after it is started, so one second is enough.
    StepSeconds(1.f);
    ASSERT_TRUE(Game().InGame);
    EXPECT_EQ(ui.VisibleView(), ui.GameplayView.Get());
    EXPECT_TRUE(Game().PauseButton->ActiveInHierarchy()) << "the pause button can be reached";
    Game().PauseGame();
    EXPECT_EQ(ui.VisibleView(), ui.pauseView.Get());
    Game().ResumeGame();
    EXPECT_EQ(ui.VisibleView(), ui.GameplayView.Get());
}
