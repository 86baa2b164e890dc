// Process start to the first presented frame, offscreen: the program is
// started as a player would start it and its --verbose lines are read as
// they come. Reports when the first frame was shown (the sky's colour, as
// soon as the window and its context exist) and when the scene's first frame
// was drawn, both from just before the process was started, and the whole
// run of a few frames until the process ended. --program=PATH picks another
// build of the game; --no-verbose leaves that option out (for builds that
// print their info lines without it).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {
#ifdef PIBBET_PROGRAM
std::string g_Program = PIBBET_PROGRAM;
#else
std::string g_Program = "pibbet";
#endif
bool g_Verbose = true;

using Clock = std::chrono::steady_clock;

struct Times {
    double shown = -1, sceneDrawn = -1, exited = -1;  // milliseconds from the spawn
};

// `splash`: the player's start, at the splash (the segments load while it
// is up); otherwise straight into the game's menu, as tests and bots start.
bool RunOnce(Times& out, bool splash) {
    const auto data = std::filesystem::temp_directory_path() / "pibbet-bench-startup";
    std::filesystem::remove_all(data);
    const std::string dataDir = data.string();
    std::vector<const char*> argv = {g_Program.c_str(), "--offscreen", "--frames", "3", "--data-dir", dataDir.c_str()};
    if (g_Verbose) argv.push_back("--verbose");
    if (splash) argv.push_back("--splash");
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, g_Program.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    auto since = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    FILE* in = fdopen(pipeFds[0], "r");
    char line[512];
    while (in && std::fgets(line, sizeof line, in)) {
        if (out.shown < 0 && std::strstr(line, "First frame shown")) out.shown = since();
        if (out.sceneDrawn < 0 && std::strstr(line, "First scene frame drawn")) out.sceneDrawn = since();
    }
    if (in) std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    out.exited = since();
    std::filesystem::remove_all(data);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.shown >= 0 && out.sceneDrawn >= 0;
}

void StartToFirstFrame(benchmark::State& state, bool splash) {
    Times total;
    total.shown = total.sceneDrawn = total.exited = 0;
    for (auto _ : state) {
        Times t;
        if (!RunOnce(t, splash)) {
            state.SkipWithError("the program did not start, show a frame and exit cleanly");
            return;
        }
        state.SetIterationTime(t.shown / 1000.0);
        total.shown += t.shown;
        total.sceneDrawn += t.sceneDrawn;
        total.exited += t.exited;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["shown_ms"] = total.shown / n;
    state.counters["scene_drawn_ms"] = total.sceneDrawn / n;
    state.counters["exited_ms"] = total.exited / n;
}
void BM_StartToFirstFrameOffscreen(benchmark::State& state) { StartToFirstFrame(state, false); }
void BM_StartToSplashFrameOffscreen(benchmark::State& state) { StartToFirstFrame(state, true); }
BENCHMARK(BM_StartToSplashFrameOffscreen)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrameOffscreen)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--program=", 10) == 0) {
            g_Program = argv[i] + 10;
        } else if (std::strcmp(argv[i], "--no-verbose") == 0) {
            g_Verbose = false;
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
