// The runner's contact pass and the magnet's physics step on their own, in a
// running game with a field of placed obstacles and coins: the pass queries
// its fixed buffer and classifies what it touches (low trigger strips it lets
// go, so the run goes on), the magnet scans the coins around it.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameScene.h"
#include "app/Program.h"
#include "character/CarryItems.h"
#include "character/Character.h"
#include "character/MagnetCollector.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

struct Game {
    Game() {
        engine::Log::SetQuiet(true);
        data = std::filesystem::temp_directory_path() / "pibbet-bench-contacts";
        std::filesystem::create_directories(data);
        Tarnwick::App::StartUp(data, 1);
        engine::AudioSystem::Install(engine::MakeNullAudio());
        Tarnwick::GameSceneOptions options;
        options.startRunAtOnce = true;
        Tarnwick::LoadGameScene(world, options);
        for (int i = 0; i < 60; ++i) world.Frame(1.f / 60);
    }
    ~Game() {
        engine::AudioSystem::Shutdown();
        std::filesystem::remove_all(data);
    }
    engine::BoxCollider& Box(engine::Vec3 at, engine::Vec3 size, int layer, bool trigger) {
        auto& obj = world.CreateObject("Placed");
        obj.SetLayer(layer);
        obj.SetPosition(at);
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    // Barriers in the side lanes every 40 units for 2000 units, and `touching`
    // low strips under the runner that every pass meets and lets go.
    void Field(int touching) {
        const engine::Vec3 feet = Tarnwick::Character::main->Owner().Position();
        for (int i = 0; i < 50; ++i) {
            for (float x : {-20.f, 20.f}) {
                Box(feet + engine::Vec3(x, 3.f, 40.f * static_cast<float>(i)), {14.f, 6.f, 2.f},
                    engine::Layers::Obstacle, false);
            }
        }
        for (int i = 0; i < touching; ++i) {
            Box(feet + engine::Vec3(-3.f + 0.6f * static_cast<float>(i), 1.f, 0.f), {6.f, 2.f, 200.f},
                engine::Layers::Obstacle, true);
        }
        engine::PhysicsWorld::Of(world).SyncTransforms();
    }
    engine::World world;
    std::filesystem::path data;
};

}  // namespace

static void BM_ContactPass(benchmark::State& state) {
    Game game;
    game.Field(static_cast<int>(state.range(0)));
    Tarnwick::Character& runner = *Tarnwick::Character::main;
    for (auto _ : state) {
        runner.HandleContacts();
        benchmark::DoNotOptimize(runner.hitY);
    }
    if (runner.isDead || runner.StumbleCount() != 0) state.SkipWithError("the field made the runner react");
}
BENCHMARK(BM_ContactPass)->Arg(0)->Arg(3)->Arg(10)->Unit(benchmark::kNanosecond);

// Whole frames of a run with the field, the magnet and the multiplier on.
static void BM_RunningFrameWithContactsAndMagnet(benchmark::State& state) {
    Game game;
    game.Field(3);
    Tarnwick::CarryItems& carrier = *Tarnwick::CarryItems::Get;
    int frames = 0;
    for (auto _ : state) {
        // Kept running: the magnet is taken again before its time is up.
        if (frames++ % 600 == 0) {
            carrier.CarryMagnet();
            carrier.CarryX2_Multiple();
        }
        game.world.Frame(1.f / 60);
    }
}
BENCHMARK(BM_RunningFrameWithContactsAndMagnet)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
