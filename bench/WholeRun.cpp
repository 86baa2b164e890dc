// The headless program over a whole run: a fixed seed and frame count (an
// hour of game time by default), start-up and the summary line included.
// Reports microseconds a frame and how many times faster than real time the
// run is simulated. --frames=N and --seed=N change the run.
//
// Three runs: the game as shipped with nobody playing (the runner meets the
// built-in segments and soon crashes; the rest of the hour is the screens
// after it), a run on plain track that never ends, so every frame moves the
// runner, builds and removes segments and shifts the origin, and the game as
// shipped with the bot playing it (a played hour: lane changes, jumps, rolls,
// power-ups and the bot's own look down the lanes every frame).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"

namespace {
long g_Frames = 216000;
std::string g_Seed = "1";
constexpr double kFrameSeconds = 1.0 / 60.0;  // the headless default

enum class Track { Shipped, Plain, Played };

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
    // A lost run ends the program early; the figure is per frame run.
    if (static_cast<Track>(state.range(0)) == Track::Played) args.push_back("--autoplay");
    double seconds = 0.0;
    long ran = g_Frames;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto start = std::chrono::steady_clock::now();
        // The summary line says how many frames ran (a lost run ends early).
        std::ostringstream printed;
        std::streambuf* terminal = std::cout.rdbuf(printed.rdbuf());
        const int code = Tarnwick::App::Main(args);
        std::cout.rdbuf(terminal);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        const std::string summary = printed.str();
        if (const auto at = summary.find("summary frames="); at != std::string::npos)
            ran = std::atol(summary.c_str() + at + 15);
    }
    std::filesystem::remove_all(data);
    const double runs = static_cast<double>(state.iterations());
    if (runs <= 0 || seconds <= 0.0) return;
    const double perRun = seconds / runs;
    const double frames = static_cast<double>(std::max(ran, 1L));
    state.counters["frames"] = frames;
    state.counters["us_per_frame"] = perRun / frames * 1e6;
    state.counters["realtime_x"] = frames * kFrameSeconds / perRun;
}
BENCHMARK(BM_HeadlessRun)
    ->ArgName("plain_track")
    ->Arg(static_cast<int>(Track::Shipped))
    ->Arg(static_cast<int>(Track::Plain))
    ->Arg(static_cast<int>(Track::Played))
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
