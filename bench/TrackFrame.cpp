// A running frame on the game's own segments, with trains, coins and barriers
// in view: the runner passes through everything (its mover collides with
// nothing) so the run goes on. Frames that place, park or build a segment are
// reported apart from the steady ones.
//
// With contacts (argument 1) the runner's contact pass runs in every frame and
// meets what the segments hold: it collects coins, stumbles through bushes and
// grazes, and a hoverboard, taken again before it runs out, takes the crashes
// (clearing what it hit), so the run goes on. The steady frames of the two
// arguments differ by the pass and what it sets off.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/GameScene.h"
#include "app/Program.h"
#include "character/CarryItems.h"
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
        const bool contacts = state.range(0) != 0;
        runner.controller()->collisionMask = 0;
        runner.CheckCollisions = contacts;
        long frame = 0;
        auto keepBoard = [&] {
            if (contacts && frame++ % 600 == 0) Tarnwick::CarryItems::Get->CarryHoverBoard();
        };
        for (int i = 0; i < 60 * 150; ++i) {  // every segment placed once
            keepBoard();
            world.Frame(1.f / 60);
        }
        engine::SegmentGenerator& gen = *engine::SegmentGenerator::Current;
        double steady = 0, build = 0;
        long steadyFrames = 0, buildFrames = 0;
        for (auto _ : state) {
            const int placed = gen.SegmentsBuilt(), parked = gen.SegmentsRemoved();
            const int steps = Tarnwick::LevelSegmentBuilder::BuildSteps();
            keepBoard();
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
        if (contacts) {
            state.counters["stumbles"] = static_cast<double>(runner.StumbleCount());
            state.counters["coins"] = static_cast<double>(Tarnwick::GameController::Get->CoinGameplay);
            if (runner.isDead) state.SkipWithError("the run ended");
        }
    }
    engine::AudioSystem::Shutdown();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_TrackFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20000);

BENCHMARK_MAIN();
