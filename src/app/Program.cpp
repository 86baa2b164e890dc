#include "app/Program.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/GameScene.h"
#include "app/ScriptEvents.h"
#include "character/CarryItems.h"
#include "character/Character.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/backend/headless/Script.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/core/Application.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "run/GameController.h"
#include "run/GameStats.h"
#include "content/SegmentLibrary.h"
#include "track/SegmentLoader.h"

#ifndef PIBBET_VERSION
#define PIBBET_VERSION "0.0.0"
#endif

namespace Tarnwick::App {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

std::string Usage() {
    // README.md shows this text verbatim; a test keeps the two the same.
    return "usage: pibbet [options]\n"
           "  --headless            no window and no sound; fixed frame time\n"
           "  --offscreen           render without a display (screenshots in CI)\n"
           "  --frames N            stop after N frames (default 600 headless and offscreen)\n"
           "  --seed N              seed of the random generator\n"
           "  --dt SECONDS          headless frame time (default 1/60; game time takes at most 1/3)\n"
           "  --data-dir DIR        where saves, settings and logs live\n"
           "  --script FILE         timed events to play (JSON array, at most 4 MiB)\n"
           "  --segments DIR        read the level segments from DIR instead of the built-in library\n"
           "  --screenshot FILE     write a PNG of a frame\n"
           "  --screenshot-frame N  the frame to capture (default the last)\n"
           "  --dev                 development build behaviour\n"
           "  --tv                  behave as a TV device: landscape, remote navigation\n"
           "  --verbose             info lines on the terminal too (the log file has them all)\n"
           "  -h, --help            this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--offscreen") {
            out.offscreen = true;
        } else if (a == "--dev") {
            out.dev = true;
        } else if (a == "--tv") {
            out.tv = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--frames") {
            if (!value(v)) return ParseResult::Error;
            if (!ParseNumber(v, out.frames) || out.frames < 0) {
                error = "--frames needs a whole number of frames, not '" + v + "'";
                return ParseResult::Error;
            }
        } else if (a == "--seed") {
            if (!value(v)) return ParseResult::Error;
            if (!ParseNumber(v, out.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return ParseResult::Error;
            }
            out.seedGiven = true;
        } else if (a == "--dt") {
            if (!value(v)) return ParseResult::Error;
            if (!ParseFloat(v, out.dt) || out.dt <= 0.f || out.dt > 1.f) {
                error = "--dt needs seconds between 0 and 1, not '" + v + "'";
                return ParseResult::Error;
            }
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return ParseResult::Error;
        } else if (a == "--segments") {
            if (!value(out.segments)) return ParseResult::Error;
        } else if (a == "--script") {
            if (!value(out.script)) return ParseResult::Error;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return ParseResult::Error;
        } else if (a == "--screenshot-frame") {
            if (!value(v)) return ParseResult::Error;
            if (!ParseNumber(v, out.screenshotFrame) || out.screenshotFrame < 0) {
                error = "--screenshot-frame needs a whole number, not '" + v + "'";
                return ParseResult::Error;
            }
        } else {
            error = "unknown option '" + a + "'";
            return ParseResult::Error;
        }
    }
    return ParseResult::Run;
}

long FrameLimit(const Options& options) {
    if (options.frames >= 0) return options.frames;
    return options.headless || options.offscreen ? kDefaultFrames : -1;
}

std::string SummaryLine() {
    engine::World& world = engine::World::Current();
    const GameController* game = GameController::Get.Get();
    const Character* runner = Character::main.Get();
    const GameStats& stats = GameStats::Instance();

    long meters = 0;
    if (runner && game) {
        const double shift = engine::SegmentGenerator::Current ? engine::SegmentGenerator::Current->TotalShift() : 0.0;
        meters = std::lround(std::nearbyint((runner->Owner().Position().z + shift) / game->distancePerMeter));
    }
    const char* state = "menu";
    if (game) {
        if (game->GameEnd) state = "ended";
        else if (game->InGame) state = "running";
        else if (game->IsStarting()) state = "starting";
        else if (engine::Time::TimeScale() == 0.f) state = "paused";
    }
    const CarryItems* carrier = CarryItems::Get.Get();
    char line[384];
    std::snprintf(line, sizeof line,
                  "summary frames=%llu time=%.2f meters=%ld score=%d coins=%d speed=%.1f lane=%s state=%s"
                  " pickups=%d stumbles=%d crashes=%d powerups=%d",
                  static_cast<unsigned long long>(world.GetTime().frameCount), world.GetTime().time, meters,
                  stats.score(), game ? game->CoinGameplay : 0, GameController::GameSpeed,
                  runner ? SideName(runner->m_Side) : "Mid", state, game ? game->PickupsGameplay : 0,
                  runner ? runner->StumbleCount() : 0, runner ? runner->CrashCount() : 0,
                  carrier ? carrier->StartedCount() : 0);
    return line;
}

void StartUp(const std::filesystem::path& dataFolder, std::uint32_t seed) {
    engine::DataFolder::Set(dataFolder);
    engine::DataFolder::RemoveStaleTemporaries();
    engine::Settings::Load();
    GameStats::Setup();
    engine::Random::Seed(seed);
}

int Run(const Options& options) {
    engine::Application::Info info;
    info.version = PIBBET_VERSION;
#ifndef NDEBUG
    info.developmentBuild = true;
#endif
    info.developmentBuild = info.developmentBuild || options.dev;
    info.headless = options.headless;
    info.tvDevice = options.tv;
    engine::Application::Configure(info);
    using engine::Application::kLandscapeHeight, engine::Application::kLandscapeWidth;
    using engine::Application::kPortraitHeight, engine::Application::kPortraitWidth;
    const int screenWidth = options.tv ? kLandscapeWidth : kPortraitWidth;
    const int screenHeight = options.tv ? kLandscapeHeight : kPortraitHeight;
    engine::Application::SetScreenSize(screenWidth, screenHeight);
    engine::Application::SetOrientation(options.tv ? engine::ScreenOrientation::LandscapeLeft
                                                    : engine::ScreenOrientation::Portrait);

    // A window that cannot be shown must not turn into an invisible game
    // running at full speed until somebody kills it.
    if (!options.headless && !options.offscreen) {
        if (const std::string why = engine::sdl::NoDisplay(); !why.empty()) {
            std::cerr << "pibbet: " << why << "\n";
            return 1;
        }
    }

    const std::filesystem::path dataFolder =
        options.dataDir.empty() ? engine::DataFolder::Default() : std::filesystem::path(options.dataDir);
    // The log file opens first, so it also holds what start-up says.
    engine::Log::SetVerbose(options.verbose);
    engine::Log::OpenFile(dataFolder / "logs");
    struct CloseLog {
        ~CloseLog() { engine::Log::CloseFile(); }
    } closeLog;
    StartUp(dataFolder, options.seed);
    const int failedWritesBefore = engine::DataFolder::FailedWrites();

    engine::World world;
    if (options.headless && options.dt > world.GetTime().maxDeltaTime) {
        engine::Log::Warning("--dt ", options.dt, " is longer than the longest frame (1/3 s): game time advances ",
                             world.GetTime().maxDeltaTime, " s a frame");
    }
    RegisterScriptEvents();
    if (!options.script.empty()) {
        std::string error;
        if (!engine::Script::LoadFile(options.script, error)) {
            std::cerr << "pibbet: " << error << "\n";
            return 2;
        }
        engine::Script::Attach(world);
    }

    const bool windowed = !options.headless;
    std::unique_ptr<engine::AudioBackend> audio;
    if (windowed && !options.offscreen) audio = engine::MakeOpenAlAudio();
    // No sound device: the game plays on in silence (the backend logged why).
    engine::AudioSystem::Install(audio ? std::move(audio) : engine::MakeNullAudio());

    const std::filesystem::path segments =
        options.segments.empty() ? DefaultSegmentsDir() : std::filesystem::path(options.segments);
    if (!UseSegmentLibrary(segments)) {
        std::cerr << "pibbet: no usable level segment in '" << segments.string() << "'\n";
        engine::AudioSystem::Shutdown();
        return 1;
    }

    GameSceneOptions sceneOptions;
    sceneOptions.startRunAtOnce = true;
    LoadGameScene(world, sceneOptions);

    int code = 0;
    if (windowed) {
        engine::sdl::WindowOptions window;
        window.width = screenWidth;
        window.height = screenHeight;
        window.offscreen = options.offscreen;
        window.screenshotPath = options.screenshot;
        window.screenshotFrame = static_cast<int>(options.screenshotFrame);
        window.frames = FrameLimit(options);
        // Losing focus mid-run pauses through the game's own pause path.
        bool inputInstalled = false;
        code = engine::sdl::Run(
            world, window,
            [] {
                if (GameController::Get) GameController::Get->PauseGame();
            },
            [&world, &inputInstalled] {
                // SDL is up by the first frame: only then can the input backend attach.
                if (!inputInstalled) {
                    engine::sdl::SdlInput::Install(world);
                    inputInstalled = true;
                }
            });
        std::cout << SummaryLine() << std::endl;
    } else {
        if (!options.screenshot.empty()) engine::Log::Warning("--screenshot needs a window or --offscreen; ignored");
        const long frames = FrameLimit(options);
        for (long i = 0; i < frames && !engine::Application::QuitRequested(); ++i) world.Frame(options.dt);
        std::cout << SummaryLine() << std::endl;
    }
    engine::Settings::Save();
    engine::AudioSystem::Shutdown();
    // Every failed save was logged as it happened; the status says it too,
    // so a script or CI job cannot take a run that lost data for a good one.
    if (const int failed = engine::DataFolder::FailedWrites() - failedWritesBefore; failed > 0) {
        std::cerr << "pibbet: " << failed << (failed == 1 ? " save" : " saves") << " failed (see the warnings above)\n";
        if (code == 0) code = 1;
    }
    return code;
}

int Main(const std::vector<std::string>& args) {
    Options options;
    std::string error;
    switch (ParseOptions(args, options, error)) {
        case ParseResult::Help: std::cout << Usage(); return 0;
        case ParseResult::Error: std::cerr << "pibbet: " << error << "\n" << Usage(); return 2;
        case ParseResult::Run: break;
    }
    return Run(options);
}

}  // namespace Tarnwick::App
