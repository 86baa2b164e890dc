#pragma once
// The program: command line, start-up, the headless and windowed loops, and
// the run summary.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tarnwick::App {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool dev = false;
    bool tv = false;
    bool dumpUi = false;  // print the visible views and controls at the end
    bool verbose = false;  // info lines on the terminal too
    long frames = -1;  // -1: not given (see FrameLimit)
    std::uint32_t seed = 1;
    bool seedGiven = false;
    float dt = 1.f / 60.f;  // headless frame time
    bool dtGiven = false;   // a window's frames take dt too, not the measured time
    std::string dataDir;
    std::string script;
    std::string segments;  // segment library folder; empty: the built-in one
    std::string screenshot;
    long screenshotFrame = -1;
    // The game's loop (see ParseLoopOption).
    bool autostart = false;  // start a run at once instead of at the menu
    int ads = 0;             // what the advertising stand-in serves: 0 fill, 1 nofill, 2 fail
    bool autoplay = false;  // the bot plays
    std::string record;  // write the run's input to this file
    std::string replay;  // play a recorded run back
    // Start-up (see ParseStartOption).
    bool splash = false;     // start at the splash in headless and offscreen runs too
    bool regionEea = false;  // the region check answers "in the economic area"
    std::string installer;   // the store the device reports as installer
    std::string recordAudio;  // headless: write what a player would hear to this WAV file
    std::string commandLine;  // how the program was started, for the log file's first line
};

// The first scene: the splash for a player's windowed start and with
// --splash, else "Game" at its menu (tests, bots and benchmarks).
bool StartsAtSplash(const Options& options);

// Runs without a display stop by themselves: headless and offscreen runs
// without --frames end after this many frames.
inline constexpr long kDefaultFrames = 600;
// The frames a run stops after; -1 for a window, which runs until closed.
long FrameLimit(const Options& options);

enum class ParseResult { Run, Help, Version, Error };

// Parses argv[1..]. On Error, `error` holds a one-line reason.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string Usage();

// Application start, before any scene: where saves live, the settings store
// read, the run record dropped, the random generator seeded. The program, the
// test fixtures and the benchmarks all start this way.
void StartUp(const std::filesystem::path& dataFolder, std::uint32_t seed);

// Runs the game; returns the process exit code.
int Run(const Options& options);

// The whole program for argv[1..]: options, then the run. 0 on success, 1 when
// the run failed (no display, a failed save or screenshot), 2 for a bad
// command line or script.
int Main(const std::vector<std::string>& args);

// "pibbet 1.2.3": what --version prints and the log file starts with.
std::string VersionLine();
// The arguments as one line a shell would take back (quoted where needed).
std::string QuotedCommandLine(const std::vector<std::string>& args);

// The game's own privacy and terms pages (absolute paths, beside its other
// files), the only files the address opener opens.
std::string PrivacyPolicyFile();
std::string TermsServiceFile();
// Starts the analytics services for a run that skips the splash, with the
// consent remembered from an earlier launch.
void StartServicesWithoutSplash();

// The last line of a headless run.
std::string SummaryLine();

}  // namespace Tarnwick::App
