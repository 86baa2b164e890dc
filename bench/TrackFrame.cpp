// A running frame on the game's own segments, with trains, coins and barriers
// in view: the runner passes through everything (its mover collides with
// nothing) so the run goes on. Frames that place, park or build a segment are
// reported apart from the steady ones.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/GameScene.h"
#include "app/Program.h"
#include "character/Character.h"
#include "content/LevelSegmentBuilder.h"
#include "content/SegmentLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/CharacterController.h"
#include "run/GameController.h"
#include "track/SegmentLoader.h"

static void BM_TrackFrames(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / "pibbet-bench-track";
    std::filesystem::create_directories(data);
    Tarnwick::App::StartUp(data, 1);
    engine::AudioSystem::Install(engine::MakeNullAudio());
    Tarnwick::UseSegmentLibrary(Tarnwick::DefaultSegmentsDir());
    {
        engine::World world;
        Tarnwick::GameSceneOptions options;
        options.startRunAtOnce = true;
        Tarnwick::LoadGameScene(world, options);
        world.Frame(1.f / 60);
        Tarnwick::Character& runner = *Tarnwick::Character::main;
        runner.controller()->collisionMask = 0;
        runner.CheckCollisions = false;
        for (int i = 0; i < 60 * 150; ++i) world.Frame(1.f / 60);  // every segment placed once
        engine::SegmentGenerator& gen = *engine::SegmentGenerator::Current;
        double steady = 0, build = 0;
        long steadyFrames = 0, buildFrames = 0;
        for (auto _ : state) {
            const int placed = gen.SegmentsBuilt(), parked = gen.SegmentsRemoved();
            const int steps = Tarnwick::LevelSegmentBuilder::BuildSteps();
            const auto t0 = std::chrono::steady_clock::now();
            world.Frame(1.f / 60);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            if (gen.SegmentsBuilt() != placed || gen.SegmentsRemoved() != parked ||
                Tarnwick::LevelSegmentBuilder::BuildSteps() != steps) {
                build += us;
                ++buildFrames;
            } else {
                steady += us;
                ++steadyFrames;
            }
        }
        state.counters["steady_us"] = steadyFrames ? steady / static_cast<double>(steadyFrames) : 0.0;
        state.counters["build_us"] = buildFrames ? build / static_cast<double>(buildFrames) : 0.0;
        state.counters["build_frames"] = static_cast<double>(buildFrames);
    }
    engine::AudioSystem::Shutdown();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_TrackFrames)->Unit(benchmark::kMicrosecond)->Iterations(20000);

BENCHMARK_MAIN();
