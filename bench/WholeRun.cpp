// The headless program over a whole run: a fixed seed and frame count (an
// hour of game time by default), start-up and the summary line included.
// Reports microseconds a frame and how many times faster than real time the
// run is simulated. --frames=N and --seed=N change the run.
//
// Two runs: the game as shipped (the runner meets the built-in segments and
// sooner or later crashes; the rest of the hour is the screens after it),
// and a run on plain track that never ends, so every frame moves the runner,
// builds and removes segments and shifts the origin.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Program.h"

namespace {
long g_Frames = 216000;
std::string g_Seed = "1";
constexpr double kFrameSeconds = 1.0 / 60.0;  // the headless default

enum class Track { Shipped, Plain };

// A segment library of one segment: track and nothing on it.
std::filesystem::path PlainTrackLibrary() {
    const auto dir = std::filesystem::temp_directory_path() / "pibbet-bench-plain-track";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "plain.json") << R"({"name": "Plain Track", "length": 300, "difficulty": 1,
                                            "nodes": [{"kind": "track"}]})";
    return dir;
}

void BM_HeadlessRun(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "pibbet-bench-wholerun";
    std::vector<std::string> args = {"--headless", "--autostart", "--frames", std::to_string(g_Frames), "--seed", g_Seed,
                                     "--data-dir", data.string()};
    if (static_cast<Track>(state.range(0)) == Track::Plain) {
        args.push_back("--segments");
        args.push_back(PlainTrackLibrary().string());
    }
    double seconds = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto start = std::chrono::steady_clock::now();
        const int code = Tarnwick::App::Main(args);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    std::filesystem::remove_all(data);
    const double runs = static_cast<double>(state.iterations());
    if (runs <= 0 || seconds <= 0.0) return;
    const double perRun = seconds / runs;
    state.counters["frames"] = static_cast<double>(g_Frames);
    state.counters["us_per_frame"] = perRun / static_cast<double>(g_Frames) * 1e6;
    state.counters["realtime_x"] = static_cast<double>(g_Frames) * kFrameSeconds / perRun;
}
BENCHMARK(BM_HeadlessRun)
    ->ArgName("plain_track")
    ->Arg(static_cast<int>(Track::Shipped))
    ->Arg(static_cast<int>(Track::Plain))
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) {
            g_Frames = std::max(1L, std::atol(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--seed=", 7) == 0) {
            g_Seed = argv[i] + 7;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
