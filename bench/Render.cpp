// Rendering cost. Draw calls per frame must stay flat as track segments,
// coins and trains are added (everything of one mesh and material is one
// instanced draw), a whole game frame rendered offscreen at 540x960 is
// timed on the CPU, and a full screen of interface costs one draw call
// (PIBBET_UI_SHOT=FILE writes its picture). Run with --shot=FILE
// [--frames=N] to write the picture of the game scene after N frames instead
// of benchmarking (--size=WxH for another drawable, 1280x720 for a TV).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/GameScene.h"
#include "app/Program.h"
#include "art/Art.h"
#include "character/InfiniteRunnerCamera.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Application.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UITextLabel.h"
#include "screens/DigitRow.h"
#include "uikit/UIKit.h"
#include "run/GameController.h"
#include "run/GameStats.h"

namespace {
using namespace engine;
namespace Art = Tarnwick::Art;

// A track of `segments` segments, each with 20 coins, a train and two barriers.
void BuildContent(World& world, int segments) {
    SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    cam.SetPosition({0.f, 24.f, -44.f});
    for (int i = 0; i < segments; ++i) {
        const float z = static_cast<float>(i) * 200.f;
        SceneObject& seg = world.CreateObject("Segment");
        seg.SetPosition({0.f, 0.f, z});
        Art::BuildTrackSegment(seg, 200.f);
        SceneObject& train = world.CreateObject("Train", &seg);
        train.SetLocalPosition({static_cast<float>(i % 3 - 1) * Art::kLaneSpacing, 0.f, 100.f});
        Art::BuildTrain(train, 90.f);
        for (bool high : {false, true}) {
            SceneObject& barrier = world.CreateObject("Barrier", &seg);
            barrier.SetLocalPosition({high ? 20.f : -20.f, 0.f, high ? 40.f : 160.f});
            Art::BuildBarrier(barrier, high);
        }
        for (int c = 0; c < 20; ++c) {
            SceneObject& coin = world.CreateObject("Coin", &seg);
            coin.SetLocalPosition({0.f, 4.f, 10.f + static_cast<float>(c) * 9.f});
            Art::BuildCoin(coin);
        }
    }
    world.Frame(1.f / 60.f);
}

void BM_DrawCallsAsContentGrows(benchmark::State& state) {
    World world;
    BuildContent(world, static_cast<int>(state.range(0)));
    RenderSystem& render = RenderSystem::Of(world);
    for (auto _ : state) {
        const DrawList& list = render.BuildDrawList(540, 960);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["draw_calls"] = render.Stats().drawCalls;
    state.counters["instances"] = static_cast<double>(render.Stats().instances);
    state.counters["triangles"] = static_cast<double>(render.Stats().triangles);
}
BENCHMARK(BM_DrawCallsAsContentGrows)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// The game scene as the program builds it, with the gameplay camera set up
// the way the art is framed for.
void SetUpGame(World& world) {
    Application::Info info;
    info.headless = false;
    Application::Configure(info);
    Application::SetScreenSize(540, 960);
    Tarnwick::App::StartUp(std::filesystem::temp_directory_path() / "pibbet-bench-render", 1);
    AudioSystem::Install(MakeNullAudio());
    Tarnwick::GameSceneOptions options;
    options.startRunAtOnce = true;
    Tarnwick::LoadGameScene(world, options);
}

void BM_GameFrameOffscreen(benchmark::State& state) {
    Log::SetQuiet(true);
    World world;
    SetUpGame(world);
    sdl::OffscreenRenderer gpu(540, 960);
    if (!gpu.Ok()) {
        state.SkipWithError("no GL ES 3 context");
        return;
    }
    for (int i = 0; i < 120; ++i) world.Frame(1.f / 60.f);
    int drawCalls = 0;
    for (auto _ : state) {
        world.Frame(1.f / 60.f);
        drawCalls = gpu.Render(world);  // waits for the GPU, so the time is the whole frame
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["ui_draw_calls"] = RenderSystem::Of(world).Stats().uiDrawCalls;
    state.counters["triangles"] = static_cast<double>(RenderSystem::Of(world).Stats().triangles);
    AudioSystem::Shutdown();
    Log::SetQuiet(false);
}
BENCHMARK(BM_GameFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full screen of interface over the game: a navy panel with a title, a
// large start button, a grid of twelve icon buttons, three digit rows, body
// text and a toast, on three canvases (menu, toast, HUD). Counts the
// interface's draw calls and times building its geometry on the CPU.
void BuildFullScreen(World& world) {
    using Tarnwick::UIKit::Palette::Gold;
    SceneObject& menu = UIBuild::Canvas(world, "Menu", 1);
    Tarnwick::UIKit::Panel(menu, "Panel", Place::Fill({20.f, 20.f, 20.f, 20.f}));
    UIBuild::Label(menu, "Title", Place::At({0.5f, 1.f}, {0.f, -60.f}, {480.f, 80.f}), "Pibbet", Tarnwick::UIKit::kTitle);
    Tarnwick::UIKit::Button(menu, "Start", Place::Center({320.f, 110.f}, {0.f, -260.f}), "Start");
    const char* icons[] = {"gear", "music", "sound", "key", "coin", "video", "lock", "jetpack", "magnet", "sneaker",
                           "multiplier", "hoverboard"};
    for (int i = 0; i < 12; ++i) {
        Tarnwick::UIKit::IconButton(menu, icons[i],
                                    Place::Center({84.f, 84.f}, {(i % 4 - 1.5f) * 100.f, 200.f - (i / 4) * 100.f}), icons[i]);
    }
    for (int i = 0; i < 3; ++i) {
        Tarnwick::UIKit::DigitRow(menu, "Row", Place::At({1.f, 1.f}, {-40.f, -160.f - i * 60.f}, {240.f, 56.f}), 44.f);
        Tarnwick::UIKit::Icon(menu, "Gold", Place::At({0.f, 1.f}, {40.f, -160.f - i * 60.f}, {44.f, 44.f}), "coin", Gold);
    }
    auto& body = UIBuild::Label(menu, "Body", Place::Center({460.f, 140.f}, {0.f, -110.f}),
                                "Collect coins, dodge trains and barriers, and run as far as you can.",
                                Tarnwick::UIKit::kBody, FontFace::Regular);
    body.wrap = true;
    SceneObject& toast = UIBuild::Canvas(world, "Toast", 5);
    Tarnwick::UIKit::Panel(toast, "Back", Place::At({0.5f, 0.f}, {0.f, 60.f}, {440.f, 70.f}));
    UIBuild::Label(toast, "Text", Place::At({0.5f, 0.f}, {0.f, 60.f}, {420.f, 60.f}), "Not enough coins",
                   Tarnwick::UIKit::kBody);
}

void BM_FullScreenInterface(benchmark::State& state) {
    Log::SetQuiet(true);
    World world;
    SetUpGame(world);
    BuildFullScreen(world);
    for (int i = 0; i < 10; ++i) world.Frame(1.f / 60.f);
    RenderSystem& render = RenderSystem::Of(world);
    for (auto _ : state) {
        world.Frame(1.f / 60.f);
        const DrawList& list = render.BuildDrawList(540, 960);
        benchmark::DoNotOptimize(list.ui.vertices.data());
    }
    state.counters["ui_draw_calls"] = render.Stats().uiDrawCalls;
    state.counters["ui_vertices"] = static_cast<double>(render.Stats().uiVertices);
    sdl::OffscreenRenderer gpu(540, 960);
    if (gpu.Ok()) {
        const int sceneOnly = gpu.Render(world) - render.Stats().uiDrawCalls;
        state.counters["gl_draw_calls_scene"] = sceneOnly;
        state.counters["gl_draw_calls_ui"] = render.Stats().uiDrawCalls;
        if (const char* shot = std::getenv("PIBBET_UI_SHOT")) gpu.Save(shot);
    }
    AudioSystem::Shutdown();
    Log::SetQuiet(false);
}
BENCHMARK(BM_FullScreenInterface)->Unit(benchmark::kMicrosecond);

int WriteShot(const std::string& path, int frames, int width, int height) {
    World world;
    SetUpGame(world);
    Application::SetScreenSize(width, height);
    sdl::OffscreenRenderer gpu(width, height);
    if (!gpu.Ok()) return 1;
    for (int i = 0; i < frames; ++i) world.Frame(1.f / 60.f);
    const int calls = gpu.Render(world);
    const RenderStats& stats = RenderSystem::Of(world).Stats();
    std::printf("draw calls %d (interface %d), triangles %zu, instances %zu, culled %zu\n", calls, stats.uiDrawCalls,
                stats.triangles, stats.instances, stats.culled);
    const bool ok = gpu.Save(path);
    AudioSystem::Shutdown();
    return ok ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    int frames = 300, width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size=", 7) == 0) std::sscanf(argv[i] + 7, "%dx%d", &width, &height);
        if (std::strncmp(argv[i], "--shot=", 7) == 0) shot = argv[i] + 7;
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
    }
    if (!shot.empty()) return WriteShot(shot, frames, width, height);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
