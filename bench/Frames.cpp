// A played run in-process: the game's scene with the bot at the controls,
// headless, and per frame after the warm-up the heap allocations (counted by
// this program's operator new), the draw calls the renderer's list would
// issue for a 540x960 window while the run goes on (median, 95th percentile,
// most), and the time. --frames=N (36000), --seed=N (1), --warmup=N (600).
//
// The draw list is built after each frame, outside the counted and timed
// part, so the run is the same as a headless one; in a window the render
// stage builds it inside the frame.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameScene.h"
#include "app/Program.h"
#include "content/SegmentLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/render/RenderSystem.h"
#include "run/GameController.h"
#include "track/SegmentLoader.h"

namespace {
// Plays one run frame by frame and gathers time, heap allocations and draw calls for it. The
// program's own operator new counts allocations while this flag is set, and main sets it only
// around World::Frame. After each measured frame main sorts the count under segment frames or
// steady ones, then builds the draw list if a run is on. The totals outlive the world and are
// printed once it is gone.
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};

void* Allocate(std::size_t n) {
    // Relaxed order is enough, since the counter is only a number and no other data is published
    // through it.
    if (g_Counting.load(std::memory_order_relaxed)) g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would look like a failure here, so at least one
    // byte is asked for.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// These replace the global operators for the whole program, engine and standard containers
// included. Memory taken directly with malloc is not counted.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
// Allocate takes its memory from malloc, so the deletes must give it back with free; the sized
// forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
// Nearest rank on a sorted copy. With 101 values, 0.95 picks index 95; with five values, 0.5 picks
// index 2, the middle one. A q of 1 gives the largest, and an empty list gives 0.
double Percentile(std::vector<int> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}
}  // namespace

int main(int argc, char** argv) {
    long frames = 36000, warmup = 600;
    unsigned seed = 1;
    bool list = false;  // --list: each frame that allocates, with its count
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::max(1L, std::atol(argv[i] + 9));
        else if (std::strncmp(argv[i], "--seed=", 7) == 0) seed = static_cast<unsigned>(std::atol(argv[i] + 7));
        else if (std::strncmp(argv[i], "--warmup=", 9) == 0) warmup = std::max(0L, std::atol(argv[i] + 9));
        else if (std::strcmp(argv[i], "--list") == 0) list = true;
        else {
            std::fprintf(stderr, "usage: %s [--frames=N] [--seed=N] [--warmup=N] [--list]\n", argv[0]);
            return 2;
        }
    }
    engine::Log::SetQuiet(true);
    // The directory is emptied before the run, so saved state from an earlier one cannot change
    // it.
    const auto data = std::filesystem::temp_directory_path() / ("pibbet-bench-frames-" + std::to_string(seed));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Tarnwick::App::StartUp(data, seed);
    engine::AudioSystem::Install(engine::MakeNullAudio());
    Tarnwick::UseSegmentLibrary(Tarnwick::DefaultSegmentsDir());
    // lostAt stays -1 for as long as the bot has not lost.
    long allocations = 0, allocatingFrames = 0, measured = 0, lostAt = -1;
    long steadyFrames = 0, segmentFrames = 0, segmentAllocations = 0;
    double seconds = 0.0;
    std::vector<int> drawCalls;
    std::set<engine::MeshId> meshes;
    // busiest starts below zero so that even a first frame with no draw calls is recorded.
    int singleDraws = 0, busiest = -1;
    {
        engine::World world;
        Tarnwick::GameSceneOptions options;
        options.startRunAtOnce = true;
        Tarnwick::LoadGameScene(world, options);
        // The bot is handed the world, so it is declared after it and destroyed before it.
        Tarnwick::App::Autoplay bot(world, false);
        auto& render = engine::RenderSystem::Of(world);
        drawCalls.reserve(static_cast<std::size_t>(frames));
        for (long f = 0; f < frames; ++f) {
            // The warm-up is part of the frame total: 36000 frames with 600 of warm-up leave 35400
            // measured. A warm-up as long as the run leaves none, and the figures print as 0.
            const bool counted = f >= warmup;
            const engine::SegmentGenerator* generator = engine::SegmentGenerator::Current.Get();
            const int builtBefore = generator ? generator->SegmentsBuilt() : 0;
            const int removedBefore = generator ? generator->SegmentsRemoved() : 0;
            const long before = g_Allocations.load();
            // Counting is open only from here until just after the frame, so the bookkeeping,
            // printing and draw list further down add nothing.
            g_Counting = counted;
            const auto start = std::chrono::steady_clock::now();
            world.Frame(1.f / 60.f);
            const auto end = std::chrono::steady_clock::now();
            g_Counting = false;
            // Checked before the warm-up is skipped, so an early loss is reported too.
            if (lostAt < 0 && !bot.LossLine().empty()) lostAt = f;
            if (!counted) continue;
            ++measured;
            seconds += std::chrono::duration<double>(end - start).count();
            const long n = g_Allocations.load() - before;
            // A frame that builds or removes a segment makes its objects; those
            // are counted apart.
            generator = engine::SegmentGenerator::Current.Get();
            // The generator is fetched again because the frame may have created or replaced it.
            // With none before the frame both counts start at 0, so one that appears with segments
            // already built marks a segment frame.
            const bool segmentFrame = generator && (generator->SegmentsBuilt() != builtBefore ||
                                                    generator->SegmentsRemoved() != removedBefore);
            if (segmentFrame) {
                segmentAllocations += n;
                ++segmentFrames;
            } else {
                allocations += n;
                // The comparison adds 1 for a frame that allocated at all, however often.
                allocatingFrames += n > 0;
                ++steadyFrames;
            }
            if (list && n > 0) std::printf("frame %ld: %ld allocations%s\n", f, n, segmentFrame ? " (segment)" : "");
            const Tarnwick::GameController* game = Tarnwick::GameController::Get.Get();
            // Frames outside a run still count for time and allocations but give no draw-call
            // sample.
            if (!game || !game->InGame) continue;
            const engine::DrawList& list = render.BuildDrawList(540, 960);
            // Read after the list is built, so that the number belongs to this frame.
            const int calls = render.Stats().drawCalls;
            drawCalls.push_back(calls);
            // Strictly greater, so the earliest of equally busy frames is kept. The mesh set and
            // the single draws are started afresh to describe that frame alone.
            if (calls > busiest) {
                busiest = calls;
                meshes.clear();
                singleDraws = 0;
                for (const engine::DrawBatch& b : list.batches) {
                    meshes.insert(b.mesh);
                    singleDraws += b.instanceCount == 1;
                }
            }
        }
    }
    engine::AudioSystem::Shutdown();
    std::filesystem::remove_all(data);
    const double perFrame = measured > 0 ? seconds / static_cast<double>(measured) : 0.0;
    // The joined string is a temporary that lives until the whole printf statement ends, so its
    // c_str stays valid for the call.
    std::printf("frames %ld (warm-up %ld), seed %u%s\n", frames, warmup, seed,
                lostAt >= 0 ? (", the bot lost at frame " + std::to_string(lostAt)).c_str() : ", the bot played it all");
    std::printf("us_per_frame %.3f\n", perFrame * 1e6);
    // A frame stands for 1/60 s, about 16667 us, so one that takes 100 us runs at 167 times real
    // time.
    std::printf("realtime_x %.0f\n", perFrame > 0.0 ? (1.0 / 60.0) / perFrame : 0.0);
    std::printf("allocations_per_frame %.4f (%ld in %ld frames, %ld of them allocating; frames that build or remove "
                "a segment apart: %ld in %ld)\n",
                steadyFrames > 0 ? static_cast<double>(allocations) / static_cast<double>(steadyFrames) : 0.0,
                allocations, steadyFrames, allocatingFrames, segmentAllocations, segmentFrames);
    std::printf("draw_calls median %.0f p95 %.0f max %.0f (busiest frame: %zu meshes, %d single-instance draws)\n",
                Percentile(drawCalls, 0.5), Percentile(drawCalls, 0.95), Percentile(drawCalls, 1.0), meshes.size(),
                singleDraws);
    return 0;
}
