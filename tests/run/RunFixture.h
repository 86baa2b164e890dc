#pragma once
// A headless game scene for tests: a fresh data folder, the null audio
// backend, a fixed seed and a fixed frame time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameScene.h"
#include "app/Program.h"
#include "character/Character.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "run/GameStats.h"
#include "content/SegmentLibrary.h"
#include "track/SegmentLoader.h"

namespace testsupport {

inline std::filesystem::path FreshDataFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "pibbet-test-" + std::to_string(::getpid());
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_Data = FreshDataFolder();
        m_Remove.folder = m_Data;
        Tarnwick::App::StartUp(m_Data, 1);
        engine::AudioSystem::Install(engine::MakeNullAudio());
        // Tests of the run, the runner and its cameras keep to an empty track
        // unless they ask for the game's own segments.
        Tarnwick::UseSegmentLibrary(segments.empty() ? Tarnwick::DefaultSegmentsDir() : std::filesystem::path(segments));
        Tarnwick::GameSceneOptions options;
        options.startRunAtOnce = startRunAtOnce;
        Tarnwick::LoadGameScene(world, options);
        world.Frame(dt);  // the scene's first frame: everything has started
    }
    void TearDown() override {
        engine::AudioSystem::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(m_Data, ec);
    }

    Tarnwick::GameController& Game() { return *Tarnwick::GameController::Get; }
    Tarnwick::Character& Runner() { return *Tarnwick::Character::main; }
    engine::SceneObject& RunnerObject() { return Runner().Owner(); }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / dt + 0.5f)); }
    // Starts a run the way the menu's start button does (the HUD replaces
    // the menu) and waits until it is active.
    void StartRun() {
        if (Tarnwick::GameUIManager::Get) Tarnwick::GameUIManager::Get->MainMenuViewOnClickStartGame();
        else Game().StartGame(true);
        for (int i = 0; i < 120 && !Game().InGame; ++i) world.Frame(dt);
        ASSERT_TRUE(Game().InGame);
    }

    float dt = 1.f / 60.f;
    bool startRunAtOnce = false;  // as the program does; set before SetUp
    // Segment library folder; empty: the game's own. Set before SetUp.
    std::string segments = "tests/support/segments/quiet";

private:
    // The scene saves its variables as it is destroyed, which happens after
    // TearDown; declared before the world, this goes after it and takes away
    // the folder those late saves made again.
    struct RemovedAfterTheWorld {
        std::filesystem::path folder;
        ~RemovedAfterTheWorld() {
            std::error_code ec;
            if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        }
    } m_Remove;

protected:
    engine::World world;

private:
    std::filesystem::path m_Data;
};

}  // namespace testsupport
