// One full headless frame of a running game: the track generator with its
// segments, the runner and its mover, the run controller, cameras and input.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameScene.h"
#include "app/Program.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "run/GameController.h"
#include "run/GameStats.h"

static void BM_RunningGameFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / "pibbet-bench-run";
    std::filesystem::create_directories(data);
    Tarnwick::App::StartUp(data, 1);
    engine::AudioSystem::Install(engine::MakeNullAudio());
    {
        engine::World world;
        Tarnwick::GameSceneOptions options;
        options.startRunAtOnce = true;
        Tarnwick::LoadGameScene(world, options);
        for (int i = 0; i < 120; ++i) world.Frame(1.f / 60);  // the run is under way
        for (auto _ : state) world.Frame(1.f / 60);
    }
    engine::AudioSystem::Shutdown();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_RunningGameFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
