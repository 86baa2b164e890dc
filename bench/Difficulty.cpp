// How hard the run gets, and how long players of two kinds last in it.
//
// Prints three tables (markdown, for the README):
//  - the track by minute of a run, for a few seeds: obstacles (barriers,
//    bushes, standing and oncoming trains) per 1000 units of the segments
//    entered in that minute, and the level the track has reached;
//  - the bot (--autoplay) on a few seeds, up to a limit of game time;
//  - a random swiper: a random lane change, jump or roll every 0.3 to 1.2 s,
//    on many seeds.
// --minutes=N, --seeds=N, --bot-seeds=N, --bot-minutes=N and --swiper-seeds=N
// change how much is measured. A benchmark, not a test: it states figures.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/Program.h"
#include "character/Character.h"
#include "content/SegmentLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tags.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "run/Difficulty.h"
#include "run/GameController.h"
#include "track/SegmentLoader.h"

namespace {

// Measures difficulty in two ways. The track is sampled in-process: a runner that hits nothing
// moves through a world while a subscription adds up the obstacles and length of each entered
// segment under the current minute. Survival is measured from outside: the game program is run
// once per seed and figures are read from the summary in its output. main sets these option values
// first, since the measuring functions and the tables read them as globals.
int g_Minutes = 12, g_Seeds = 5, g_BotSeeds = 10, g_BotMinutes = 60, g_SwiperSeeds = 20;
// At this step 60 frames are one second of game time and 3600 are a minute, which the frame limits
// below rely on.
constexpr float kDt = 1.f / 60.f;

#ifdef PIBBET_PROGRAM
std::string g_Program = PIBBET_PROGRAM;
#else
// A bare name, so the shell that runs the command looks it up on PATH.
std::string g_Program = "pibbet";
#endif

// Sums for one minute of a run. Obstacles and length are kept apart and divided only when printed,
// so long segments weigh more than short ones; level is sampled once, when the minute ends.
struct Minute {
    double obstacles = 0.0, length = 0.0;
    float level = 0.f;
};

// What a runner would have to get past in one entered segment.
int Obstacles(const engine::SceneObject& segment) {
    std::vector<engine::Collider*> colliders;
    segment.GetComponentsInChildren(colliders);
    int n = 0;
    for (const engine::Collider* c : colliders) {
        // Triggers and disabled colliders do not block, so only solid shapes are counted.
        if (!c->IsActiveAndEnabled() || c->isTrigger) continue;
        const engine::SceneObject& o = c->Owner();
        const int layer = o.Layer();
        // The count is by collider, so an object with two solid colliders adds two. The ramp tag
        // exempts only colliders on the Obstacle layer; on the Train layer each one counts.
        if (layer == engine::Layers::Train || (layer == engine::Layers::Obstacle && !o.CompareTag(engine::Tags::Ramp))) {
            ++n;
        }
    }
    return n;
}

// The track a seed gives over the first minutes of a run, met by a runner
// that passes through everything (so every run lasts the whole time).
std::vector<Minute> TrackByMinute(std::uint32_t seed) {
    // Each seed has its own directory, emptied first so that nothing saved by an earlier run can
    // change this one.
    const auto data = std::filesystem::temp_directory_path() / ("pibbet-bench-difficulty-" + std::to_string(seed));
    std::filesystem::remove_all(data);
    Tarnwick::App::StartUp(data, seed);
    engine::AudioSystem::Install(engine::MakeNullAudio());
    Tarnwick::UseSegmentLibrary(Tarnwick::DefaultSegmentsDir());
    std::vector<Minute> minutes(static_cast<std::size_t>(g_Minutes));
    {
        // The inner scope destroys the world before the audio is shut down and the data directory
        // is removed.
        engine::World world;
        Tarnwick::GameSceneOptions options;
        options.startRunAtOnce = true;
        Tarnwick::LoadGameScene(world, options);
        world.Frame(kDt);
        Tarnwick::Character& runner = *Tarnwick::Character::main;
        // Both are needed: the empty mask is for the controller's movement, the flag for the
        // runner's own contact check.
        runner.controller()->collisionMask = 0;
        runner.CheckCollisions = false;
        engine::SegmentGenerator& gen = *engine::SegmentGenerator::Current;
        const Tarnwick::GameController& game = *Tarnwick::GameController::Get;
        std::size_t minute = 0;
        // The handler holds references to minute, minutes and gen, so sub is declared after them
        // and destroyed before them.
        auto sub = engine::SegmentGenerator::OnSegmentEntered.Subscribe([&](engine::SceneObject& s) {
            // minute equals the table's size once the last minute has closed, and an event after
            // that must not index past the end.
            if (minute >= minutes.size()) return;
            std::string name = s.Name();
            // Instances carry a suffix the registry does not know: "Foo(Clone)" is looked up as
            // "Foo".
            if (const auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at);
            const engine::SegmentTemplate* t = gen.registry.Find(name);
            if (!t || t->weight <= 0.f) return;  // the plain start of the track
            // A segment belongs wholly to the minute in which it is entered, even if the runner
            // leaves it in the next one.
            minutes[minute].obstacles += Obstacles(s);
            minutes[minute].length += t->length;
        });
        // Twelve minutes give 43200 frames, and 60 more leave a second of slack because elapsed
        // counts from the run's start and not from the first frame.
        const int frames = g_Minutes * 60 * 60 + 60;
        for (int i = 0; i < frames && minute < minutes.size(); ++i) {
            runner.UseGravity = false;  // nothing to fall through to, and no jetpack lands it
            runner.verticalSpeed = 0.f;
            world.Frame(kDt);
            const float elapsed = game.InGame ? static_cast<float>(world.GetTime().time) - game.StartTime() : 0.f;
            // minute counts from zero, so minute 0 closes at 60 s and minute 1 at 120 s.
            if (elapsed >= 60.f * static_cast<float>(minute + 1)) {
                // The runner's z alone is not the distance covered, because the world is shifted
                // back during a run; adding the total shift and taking off the start gives the
                // place along the whole track.
                const double along = runner.Owner().Position().z + gen.TotalShift() - gen.startZ;
                minutes[minute].level = gen.DifficultyAt(along);
                ++minute;
            }
        }
    }
    engine::AudioSystem::Shutdown();
    std::filesystem::remove_all(data);
    return minutes;
}

// Runs the program through the shell and returns its standard output, or an empty string if it
// could not be launched. Arguments are quoted so that spaces survive. Calls share one data
// directory, wiped before and after, so they must run one after another.
std::string RunProgram(const std::vector<std::string>& args) {
    const auto data = std::filesystem::temp_directory_path() / "pibbet-bench-difficulty-run";
    std::filesystem::remove_all(data);
    std::string command = "'" + g_Program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " --data-dir '" + data.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    std::filesystem::remove_all(data);
    return out;
}

// Reads one value from the last summary in the output. In "summary state=ended meters=512", the
// name "meters" is found with its leading space, and from skips the name plus two characters, the
// space and the equals sign, to give "512". The leading space keeps a name from matching the tail
// of a longer one. A missing summary or name gives an empty string, which atof turns into 0.
std::string Field(const std::string& out, const std::string& name) {
    const auto at = out.rfind("summary ");
    if (at == std::string::npos) return {};
    const auto key = out.find(" " + name + "=", at);
    if (key == std::string::npos) return {};
    const auto from = key + name.size() + 2;
    return out.substr(from, out.find_first_of(" \n", from) - from);
}

// Rounds to the nearest second and prints hours, minutes and seconds: 3725.4 becomes 1:02:05.
std::string Clock(double seconds) {
    const long s = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// Takes a copy, so the caller's order is kept. An even count averages the middle two: 1, 3, 4, 10
// gives 3.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// Seconds into the run at which a runner that stopped after `meters` stopped.
double SecondsAt(double meters) {
    // Inverts DistanceRun by bisection, which needs the distance to grow with time. It uses the
    // default speed settings, so the answer holds for a run played with those.
    const Tarnwick::GameController::SpeedInfo speed;
    const double distance = meters * 8.0;  // world units per meter
    // The answer is sought between zero and ten hours; a longer distance would come out as about
    // 36000. Sixty halvings shrink that range far below a second.
    double lo = 0.0, hi = 36000.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (Tarnwick::DistanceRun(speed, static_cast<float>(mid)) < distance ? lo : hi) = mid;
    }
    return lo;
}

// Ten minutes of random commands, a new one every 0.3 to 1.2 s.
std::filesystem::path SwiperScript(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> gap(0.3, 1.2);
    const char* commands[] = {"left", "right", "up", "down"};
    std::ostringstream s;
    s << "[";
    double t = 1.0;
    // The first command comes at one second and the gaps average 0.75 s, so a script holds about
    // 800 commands.
    for (bool first = true; t < 600.0; first = false, t += gap(rng)) {
        s << (first ? "" : ",") << "{\"t\": " << t << ", \"type\": \"command\", \"command\": \""
          << commands[rng() % 4] << "\"}";
    }
    s << "]";
    const auto path = std::filesystem::temp_directory_path() / ("pibbet-bench-swiper-" + std::to_string(seed) + ".json");
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before its path is handed on.
    std::ofstream(path) << s.str();
    return path;
}

// Accepts only the exact name followed by an equals sign, so "--seeds" alone is refused. Zero,
// negative or unreadable values become 1, which keeps the tables below from being empty.
bool Option(const char* arg, const char* name, int& out) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    out = std::max(1, std::atoi(arg + n + 1));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (Option(argv[i], "--minutes", g_Minutes) || Option(argv[i], "--seeds", g_Seeds) ||
            Option(argv[i], "--bot-seeds", g_BotSeeds) || Option(argv[i], "--bot-minutes", g_BotMinutes) ||
            Option(argv[i], "--swiper-seeds", g_SwiperSeeds)) {
            continue;
        }
        std::fprintf(stderr, "bench_Difficulty: unknown option %s\n", argv[i]);
        return 2;
    }

    // All seeds are measured before anything is printed, because the rows are minutes and each one
    // needs every seed.
    std::vector<std::vector<Minute>> tracks;
    for (int seed = 1; seed <= g_Seeds; ++seed) tracks.push_back(TrackByMinute(static_cast<std::uint32_t>(seed)));
    std::printf("Obstacles per 1000 units of the segments entered in each minute of a run, by seed, and the level\n"
                "the track has reached at the minute's end:\n\n| Minute | Level |");
    for (int seed = 1; seed <= g_Seeds; ++seed) std::printf(" Seed %d |", seed);
    std::printf(" Mean |\n|---|---|");
    // Runs from 0 to g_Seeds inclusive: one separator for each seed and one for the mean.
    for (int seed = 0; seed <= g_Seeds; ++seed) std::printf("---|");
    std::printf("\n");
    for (int m = 0; m < g_Minutes; ++m) {
        // The level shown is the first seed's.
        std::printf("| %d | %.0f |", m + 1, tracks[0][static_cast<std::size_t>(m)].level);
        double sum = 0.0;
        for (const auto& t : tracks) {
            const Minute& x = t[static_cast<std::size_t>(m)];
            // A minute with no counted segments shows 0 instead of dividing by zero. The mean that
            // follows averages these densities, so each seed weighs the same whatever its length.
            const double density = x.length > 0.0 ? 1000.0 * x.obstacles / x.length : 0.0;
            sum += density;
            std::printf(" %.1f |", density);
        }
        std::printf(" %.1f |\n", sum / static_cast<double>(tracks.size()));
    }

    const long botFrames = static_cast<long>(g_BotMinutes) * 3600;
    std::vector<double> bot;
    std::printf("\nThe bot (`pibbet --headless --autoplay --seed N --frames %ld`, at most %d minutes):\n\n"
                "| Seed | Survived |\n|---|---|\n",
                botFrames, g_BotMinutes);
    // Neighbouring seeds with the same outcome share a row.
    std::string shown;
    int from = 1;
    // Prints the seeds from `from` up to `to` as one row. If seeds 1 to 3 agree and 4 differs, the
    // call made at seed 4 prints "1-3". Before the first seed there is no outcome yet, and nothing
    // is printed.
    auto row = [&](int to) {
        if (shown.empty()) return;
        const std::string seeds = from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
        std::printf("| %s | %s |\n", seeds.c_str(), shown.c_str());
    };
    for (int seed = 1; seed <= g_BotSeeds; ++seed) {
        const std::string out =
            RunProgram({"--headless", "--autoplay", "--seed", std::to_string(seed), "--frames", std::to_string(botFrames)});
        const double t = std::atof(Field(out, "time").c_str());
        bot.push_back(t);
        const std::string outcome = Clock(t) + (Field(out, "state") == "running" ? " (the limit)" : "");
        if (outcome != shown) {
            row(seed - 1);
            shown = outcome;
            from = seed;
        }
    }
    // The last group has no differing seed after it to print it.
    row(g_BotSeeds);

    std::vector<double> swiper;
    for (int seed = 1; seed <= g_SwiperSeeds; ++seed) {
        const auto script = SwiperScript(static_cast<std::uint32_t>(seed));
        // 36000 frames are 600 s, the length of the script.
        const std::string out = RunProgram({"--headless", "--autostart", "--seed", std::to_string(seed), "--frames",
                                            "36000", "--script", script.string()});
        // RunProgram returns only after the program has exited, so the script is no longer needed.
        std::filesystem::remove(script);
        const double meters = std::atof(Field(out, "meters").c_str());
        // A run that did not end counts as the full 600 s, so the median and the longest time
        // cannot show more than that from such runs.
        swiper.push_back(Field(out, "state") == "ended" ? SecondsAt(meters) : 600.0);
    }
    // Sorted here so that front and back are the shortest and longest; there is at least one seed,
    // so neither is read from an empty list.
    std::sort(swiper.begin(), swiper.end());
    std::printf("\nThe bot's median: %s. A random swiper (a lane change, jump or roll every 0.3 to 1.2 s, %d seeds)\n"
                "lives a median of %.0f s (shortest %.0f s, longest %.0f s).\n",
                Clock(Median(bot)).c_str(), g_SwiperSeeds, Median(swiper), swiper.front(), swiper.back());
    return 0;
}
