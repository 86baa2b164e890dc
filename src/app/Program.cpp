#include "app/Program.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/Autoplay.h"
#include "art/GameIcon.h"
#include "app/GameScene.h"
#include "app/Replay.h"
#include "app/ScriptEvents.h"
#include "app/SplashScene.h"
#include "character/CarryItems.h"
#include "character/Character.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/core/Script.h"
#include "platform/backend/sdl/AudioRecorder.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/core/DisplaySettings.h"
#include "preferences/AccessSettings.h"
#include "platform/core/Application.h"
#include "platform/core/DataFolder.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/levelgen/SegmentGenerator.h"
#include "platform/render/CurvedWorld.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/RemoteConfig.h"
#include "persistence/Singleton.h"
#include "persistence/WorldFloat.h"
#include "run/Constants.h"
#include "run/GameController.h"
#include "run/GameUIManager.h"
#include "screens/SkinSelect.h"
#include "run/SplashManager.h"
#include "run/Utils.h"
#include "uikit/UIDump.h"
#include "run/GameStats.h"
#include "content/SegmentLibrary.h"
#include "track/SegmentLoader.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#endif

#ifndef PIBBET_VERSION
#define PIBBET_VERSION "0.0.0"
#endif

namespace Tarnwick::App {

namespace {
// The options of the game's loop, kept apart from the rest: 1 taken
// (with its value, if any), 0 not one of them, -1 refused.
int ParseLoopOption(const std::vector<std::string>& args, std::size_t& i, Options& out, std::string& error) {
    const std::string& a = args[i];
    if (a == "--autostart") {
        out.autostart = true;
        return 1;
    }
    if (a == "--ads") {
        if (i + 1 >= args.size()) {
            error = "option --ads needs a value";
            return -1;
        }
        const std::string& v = args[++i];
        engine::Advertising::Mode mode;
        if (!engine::Advertising::ParseMode(v, mode)) {
            error = "--ads needs fill, nofill or fail, not '" + v + "'";
            return -1;
        }
        out.ads = static_cast<int>(mode);
        return 1;
    }
    return 0;
}

// The start-up options: 1 taken (with its value, if any), 0 not one of
// them, -1 refused.
int ParseStartOption(const std::vector<std::string>& args, std::size_t& i, Options& out, std::string& error) {
    const std::string& a = args[i];
    if (a == "--splash") {
        out.splash = true;
        return 1;
    }
    if (a != "--region" && a != "--installer") return 0;
    if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return -1;
    }
    const std::string& v = args[++i];
    if (a == "--installer") {
        out.installer = v;
        return 1;
    }
    if (v != "eea" && v != "other") {
        error = "--region needs eea or other, not '" + v + "'";
        return -1;
    }
    out.regionEea = v == "eea";
    return 1;
}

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
           "  --dt SECONDS          frame time (headless default 1/60; a window's too if given; game time takes at most 1/3)\n"
           "  --data-dir DIR        where saves, settings and logs live\n"
           "  --script FILE         timed events to play (JSON array, at most 4 MiB)\n"
           "  --segments DIR        read the level segments from DIR instead of the built-in library\n"
           "  --screenshot FILE     write a PNG of a frame\n"
           "  --screenshot-frame N  the frame to capture (default the last)\n"
           "  --dev                 development build behaviour\n"
           "  --tv                  behave as a TV device: landscape, remote navigation\n"
           "  --autoplay            the bot plays, through touch swipes\n"
           "  --record FILE         write the run's seed and input events to FILE (JSON lines)\n"
           "  --replay FILE         play a recorded run back (with --dev: check its state every second)\n"
           "  --record-audio FILE   headless: render the sound into FILE (WAV), with music and effects\n"
           "                        stems and a list of onsets beside it\n"
           "  --dump-ui             at the end, print each visible view and its controls\n"
           "  --autostart           start a run at once instead of at the main menu\n"
           "  --ads MODE            sponsor cards: fill (default), nofill (never one), fail (fail to show)\n"
           "  --splash              start at the splash in headless and offscreen runs too\n"
           "  --region REGION       the region check's answer: eea or other (default)\n"
           "  --installer NAME      the store that installed the game (e.g. com.android.vending)\n"
           "  --verbose             info lines on the terminal too (the log file has them all)\n"
           "  --version             print the version and exit\n"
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
        if (a == "--version") return ParseResult::Version;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--offscreen") {
            out.offscreen = true;
        } else if (a == "--dev") {
            out.dev = true;
        } else if (a == "--tv") {
            out.tv = true;
        } else if (a == "--dump-ui") {
            out.dumpUi = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--record") {
            if (!value(out.record)) return ParseResult::Error;
        } else if (a == "--replay") {
            if (!value(out.replay)) return ParseResult::Error;
        } else if (a == "--record-audio") {
            if (!value(out.recordAudio)) return ParseResult::Error;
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
            out.dtGiven = true;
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
        } else if (const int loop = ParseLoopOption(args, i, out, error); loop != 0) {
            if (loop < 0) return ParseResult::Error;
        } else if (const int start = ParseStartOption(args, i, out, error); start != 0) {
            if (start < 0) return ParseResult::Error;
        } else {
            error = "unknown option '" + a + "'";
            return ParseResult::Error;
        }
    }
    if (!out.replay.empty() && (out.autoplay || !out.script.empty())) {
        error = "--replay plays the recorded input only: it takes no --autoplay or --script";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

bool StartsAtSplash(const Options& options) {
    // Bots, recordings and replays start where their runs do.
    if (options.autoplay || !options.record.empty() || !options.replay.empty()) return false;
    if (options.splash) return true;
    return !options.headless && !options.offscreen && !options.autostart;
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
    const char* state = game || !SplashManager::Get ? "menu" : "splash";
    if (game) {
        if (game->GameEnd) state = "ended";
        else if (game->InGame) state = "running";
        else if (game->IsStarting()) state = "starting";
        else if (engine::Time::TimeScale() == 0.f && GameUIManager::Get &&
                 GameUIManager::Get->VisibleView() == GameUIManager::Get->pauseView.Get()) state = "paused";
    }
    const CarryItems* carrier = CarryItems::Get.Get();
    const GameUIManager* ui = GameUIManager::Get.Get();
    const SplashManager* splash = SplashManager::Get.Get();
    // A sponsor card covers whatever view is under it.
    const std::string view = engine::Advertising::IsShowing() ? "SponsorView"
                             : ui                             ? ui->VisibleViewName()
                             : splash                         ? splash->VisibleViewName()
                                                              : "none";
    const int totalCoins = Constants::totalCoins ? static_cast<int>(Constants::totalCoins()) : 0;
    const int best = game && game->BestScore ? static_cast<int>(game->BestScore->GetValue()) : 0;
    const SkinSelect* skins = SkinSelect::Get.Get();
    const std::string skin = skins ? skins->SkinName(skins->SavedIndex()) : std::string("none");
    const int keys = game && game->Keys ? static_cast<int>(game->Keys->GetValue()) : 0;
    char line[640];
    std::snprintf(line, sizeof line,
                  "summary frames=%llu time=%.2f meters=%ld score=%d coins=%d speed=%.1f lane=%s state=%s"
                  " pickups=%d stumbles=%d crashes=%d powerups=%d view=%s total_coins=%d best=%d skin=%s keys=%d",
                  static_cast<unsigned long long>(world.GetTime().frameCount), world.GetTime().time, meters,
                  stats.score(), game ? game->CoinGameplay : 0, GameController::GameSpeed,
                  runner ? SideName(runner->m_Side) : "Mid", state, game ? game->PickupsGameplay : 0,
                  runner ? runner->StumbleCount() : 0, runner ? runner->CrashCount() : 0,
                  carrier ? carrier->StartedCount() : 0, view.c_str(), totalCoins, best, skin.c_str(), keys);
    return line;
}

#ifdef __EMSCRIPTEN__
namespace {
// The page keeps the data folder in its database (see web/pre.js); a save is
// only safe once copied out there.
void PersistPageSaves() {
    EM_ASM({
        if (Module['persistSaves']) Module['persistSaves']();
    });
}

// Addresses open in a new tab, with no way back into the game's page.
bool OpenInPage(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}
}  // namespace
#endif

namespace {
// Only a program with a real window asks the desktop; tests and offscreen
// pictures must not depend on the machine they run on.
bool g_AskDesktop = false;

// 1: the desktop asks for reduced motion, 0: it does not, -1: it does not say.
// PIBBET_REDUCE_MOTION ("1"/"0") speaks for desktops without a setting of their own.
int DesktopReducedMotion() {
    if (const char* env = std::getenv("PIBBET_REDUCE_MOTION"); env && *env) {
        return engine::Display::ReduceMotionFromAnimations(std::string_view(env) == "1" ? "1" : "0");
    }
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
    if (!g_AskDesktop) return -1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return -1;
    // A fixed command line: nothing of the player's goes into it.
    FILE* pipe = popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r");
    if (!pipe) return -1;
    char buffer[32] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    return engine::Display::ReduceMotionFromAnimations(std::string_view(buffer, n));
#else
    return -1;
#endif
}
}  // namespace

void StartUp(const std::filesystem::path& dataFolder, std::uint32_t seed) {
#ifdef __EMSCRIPTEN__
    engine::DataFolder::SetWrittenHook(PersistPageSaves);
#endif
    engine::DataFolder::Set(dataFolder);
    engine::DataFolder::RemoveStaleTemporaries();
    engine::Settings::Load();
    // Asking the desktop starts a program (about 5 ms): only the first start,
    // before the player's own choice is stored, needs the answer.
    if (!engine::Settings::HasKey(engine::Display::kReduceMotion)) engine::Display::SeedReduceMotion(DesktopReducedMotion());
    Access::Load();
    engine::RemoteConfig::Load();
    GameStats::Setup();
    engine::Random::Seed(seed);
}

namespace {
std::string OwnPage(const char* name) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(engine::Resources::Find(name), ec);
    return (ec ? engine::Resources::Find(name) : file).lexically_normal().string();
}
}  // namespace

std::string PrivacyPolicyFile() { return OwnPage("privacy.html"); }
std::string TermsServiceFile() { return OwnPage("terms.html"); }

std::string VersionLine() { return std::string("pibbet ") + PIBBET_VERSION; }

std::string QuotedCommandLine(const std::vector<std::string>& args) {
    std::string line = "pibbet";
    for (const std::string& arg : args) {
        line += ' ';
        const bool plain = !arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                "0123456789-_./=:,+@%") == std::string::npos;
        if (plain) {
            line += arg;
            continue;
        }
        // Single quotes keep everything as it is but a quote itself.
        line += '\'';
        for (char c : arg) {
            if (c == '\'') line += "'\\''";
            else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) line += '?';  // one line, whatever was passed
            else line += c;
        }
        line += '\'';
    }
    return line;
}

void StartServicesWithoutSplash() {
    engine::Analytics::SetConsent(engine::Advertising::HasUserConsent(), !engine::Advertising::IsChildDirected());
    Utils::SetupAnalytics();
    engine::Analytics::InitializeSecond();
}

namespace {
// Tests and benchmarks run many program sessions in one process: whatever a
// session leaves in the process's statics (a quit asked for, a power-up still
// on, the last speed) must not reach the next, or one failed run spoils every
// run after it.
void ResetProcessState() {
    engine::Application::ClearQuitRequest();
    Moorlight::Singleton<>::ClearQuitting();
    GameController::ResetStatics();
    CarryItems::ResetStatics();
    GameStats::Setup();
    Character::LastLevelName.clear();
    engine::CurvedWorldController::ResetApplied();
    engine::Advertising::Shutdown();
    engine::Analytics::Shutdown();
}

#ifndef __EMSCRIPTEN__
// Large enough for a task switcher; the desktop scales it down for title bars.
constexpr int kWindowIconSize = 128;
#endif

// One run of the program between its start and its summary. Its frame is the
// one both loops drive: a plain loop on the desktop, and in the browser the
// page's per-frame callback, which keeps calling after main() has returned.
class Session {
public:
    explicit Session(const Options& options) : m_Options(options) {}
    ~Session() {
        // The log closes last, so it also holds what the shutdown says.
        m_Recorder.reset();
        m_Replayer.reset();
        m_Autoplay.reset();
        m_Window.reset();
        m_World.reset();
        engine::Log::CloseFile();
    }

    // Everything before the first frame: -1 to go on, else the exit code.
    int Start();
    // One frame; false, with nothing run, once the run is over.
    bool Frame();
    // Between frames on the desktop: the window's frame pacing.
    void Pace() {
        if (m_Window) m_Window->Pace();
    }
    // The summary, the last saves, the shutdown; the exit code.
    int Finish();
    bool Windowed() const { return m_Window != nullptr; }
    // Frames run so far.
    unsigned long long FrameCount() const { return m_World ? m_World->GetTime().frameCount : 0; }

private:
    // Declared first, so it is released last, after every save of the shutdown.
    engine::FolderLock m_FolderLock;
    Options m_Options;
    std::unique_ptr<engine::World> m_World;  // made once start-up has read the settings
    std::unique_ptr<engine::sdl::WindowLoop> m_Window;
    std::unique_ptr<Recorder> m_Recorder;
    std::unique_ptr<Replayer> m_Replayer;
    std::unique_ptr<Autoplay> m_Autoplay;
    std::unique_ptr<engine::AudioRecorder> m_AudioRecorder;
    long m_Frames = 0;
    long m_Limit = 0;
    int m_FailedWritesBefore = 0;
    bool m_AudioUp = false;
    int m_ExitCode = 0;  // set by start-up work done after the first frame
};

int Session::Start() {
    ResetProcessState();
    // A replay is its recording's seed and device; it is read (and refused)
    // before anything starts.
    if (!m_Options.replay.empty()) {
        RegisterScriptEvents();
        m_Replayer = std::make_unique<Replayer>();
        std::string error;
        if (!m_Replayer->Load(m_Options.replay, PIBBET_VERSION, error)) {
            std::cerr << "pibbet: " << error << "\n";
            return 2;
        }
        m_Options.seed = m_Replayer->Header().seed;
        m_Options.tv = m_Replayer->Header().tv;
        m_Options.dt = m_Replayer->Header().dt;
        m_Options.autostart = m_Replayer->Header().autostart;
        if (m_Options.frames < 0) m_Options.frames = m_Replayer->Frames();
    }
    const Options& options = m_Options;
    engine::Application::Info info;
    info.version = PIBBET_VERSION;
#ifndef NDEBUG
    info.developmentBuild = true;
#endif
    info.developmentBuild = info.developmentBuild || options.dev;
    // A replay plays as its recording did; checking it is what a development build adds.
    const bool checkReplay = info.developmentBuild;
    if (m_Replayer) info.developmentBuild = m_Replayer->Header().dev;
    info.headless = options.headless;
    info.tvDevice = options.tv;
#ifdef __EMSCRIPTEN__
    info.openAddress = OpenInPage;
#endif
#ifdef __EMSCRIPTEN__
    // The pages are files of the site, beside the game's own page.
    info.pageFiles = {"privacy.html", "terms.html"};
    GameUIManager::PrivacyUrl = "privacy.html";
    GameUIManager::TermsUrl = "terms.html";
#else
    info.openableFiles = {PrivacyPolicyFile(), TermsServiceFile()};
    GameUIManager::PrivacyUrl = "file://" + PrivacyPolicyFile();
    GameUIManager::TermsUrl = "file://" + TermsServiceFile();
#endif
    engine::Application::Configure(info);
    engine::AndroidBridge::SetInstallerPackage(options.installer);
    engine::Advertising::SetRegion(options.regionEea ? engine::Advertising::RegionAnswer::InEEA
                                                     : engine::Advertising::RegionAnswer::NotInEEA);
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
    // Before anything touches the folder (the log's rotation included): a
    // second instance would write its older state over the first one's.
    std::string lockWhy;
    switch (m_FolderLock.Acquire(dataFolder, lockWhy)) {
        case engine::FolderLock::Result::Held: break;
        case engine::FolderLock::Result::InUse:
            std::cerr << "pibbet: the data folder " << dataFolder.string() << " is in use by another instance of the game ("
                      << lockWhy << "); close it first, or give this one another --data-dir\n";
            return 1;
        case engine::FolderLock::Result::Failed:
            // A folder that cannot hold a lock file cannot hold saves either:
            // the saves fail and say so, one line each, as they always have.
            break;
    }
    // The log file opens first, so it also holds what start-up says.
    engine::Log::SetVerbose(options.verbose);
    engine::Log::OpenFile(dataFolder / "logs", engine::Log::kKeptRuns,
                          VersionLine() + ": " + (options.commandLine.empty() ? "pibbet" : options.commandLine));
    engine::Resources::Report();
    g_AskDesktop = !options.headless && !options.offscreen;
    StartUp(dataFolder, options.seed);
    m_FailedWritesBefore = engine::DataFolder::FailedWrites();

    m_World = std::make_unique<engine::World>();
    engine::World& world = *m_World;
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
    if (!options.recordAudio.empty()) {
        if (windowed) {
            std::cerr << "pibbet: --record-audio needs --headless (it renders by frame time, not real time)\n";
            return 2;
        }
        m_AudioRecorder = engine::AudioRecorder::Make();
        if (!m_AudioRecorder) {
            std::cerr << "pibbet: --record-audio: no OpenAL loopback device\n";
            return 1;
        }
        audio = m_AudioRecorder->TakeBackend();
    }
    // No sound device: the game plays on in silence (the backend logged why).
    engine::AudioSystem::Install(audio ? std::move(audio) : engine::MakeNullAudio());
    m_AudioUp = true;
    if (m_AudioRecorder) engine::AudioSystem::Get().LoadAllClips();

    const std::filesystem::path segments =
        options.segments.empty() ? DefaultSegmentsDir() : std::filesystem::path(options.segments);
    GameSceneOptions sceneOptions;
    sceneOptions.startRunAtOnce = options.autostart;
    sceneOptions.ads = options.ads;
    if (StartsAtSplash(options)) {
        // The splash is drawn first; the segments load while it is up.
        RegisterScenes(world, sceneOptions);
        SplashOptions splash;
        splash.privacyPolicyUrl = GameUIManager::PrivacyUrl;
        splash.termsServiceUrl = GameUIManager::TermsUrl;
        splash.preload.push_back([this, segments] {
            if (UseSegmentLibrary(segments)) return;
            std::cerr << "pibbet: no usable level segment in '" << segments.string() << "'\n";
            m_ExitCode = 1;
            engine::Application::Quit();
        });
        world.RegisterScene(kSplashScene, [splash](engine::World& w) { BuildSplashScene(w, splash); });
        world.LoadSceneNow(kSplashScene);
    } else {
        if (!UseSegmentLibrary(segments)) {
            std::cerr << "pibbet: no usable level segment in '" << segments.string() << "'\n";
            engine::AudioSystem::Shutdown();
            m_AudioUp = false;
            return 1;
        }
        LoadGameScene(world, sceneOptions);
        // Without the splash the services start at once, with the consent
        // given at an earlier launch (none: nothing is written).
        StartServicesWithoutSplash();
    }
    if (m_Replayer) m_Replayer->Attach(world, checkReplay);
    if (options.autoplay) m_Autoplay = std::make_unique<Autoplay>(world, options.headless || options.offscreen);
    if (!options.record.empty()) {
        m_Recorder = std::make_unique<Recorder>();
        RecordHeader header;
        header.version = PIBBET_VERSION;
        header.seed = options.seed;
        header.dt = options.headless ? std::min(options.dt, world.GetTime().maxDeltaTime) : 1.f / 60.f;
        header.tv = options.tv;
        header.dev = engine::Application::IsDevelopmentBuild();
        header.autostart = options.autostart;
        std::string error;
        if (!m_Recorder->Open(options.record, header, error)) {
            std::cerr << "pibbet: " << error << "\n";
            engine::AudioSystem::Shutdown();
            m_AudioUp = false;
            return 1;
        }
        m_Recorder->Attach(world);
    }

    m_Limit = FrameLimit(options);
    if (windowed) {
        engine::sdl::WindowOptions window;
        window.width = screenWidth;
        window.height = screenHeight;
        window.offscreen = options.offscreen;
        window.fullscreen = !options.offscreen && engine::Display::Get().fullscreen;
        window.screenshotPath = options.screenshot;
        window.screenshotFrame = static_cast<int>(options.screenshotFrame);
        window.frames = m_Limit;
#ifndef __EMSCRIPTEN__
        // A page has its own icon (the favicon).
        window.iconSize = kWindowIconSize;
        window.makeIcon = [](int size) { return Art::GameIcon(size); };
#endif
        if (m_Replayer) {
            window.frameTime = [this](float) { return m_Replayer->FrameTime(m_World->GetTime().frameCount + 1); };
        } else if (options.dtGiven) {
            // A window whose frames all take the same time: a test's run
            // goes the same way however fast the machine draws.
            window.frameTime = [dt = options.dt](float) { return dt; };
        }
        // Losing focus mid-run pauses through the game's own pause path.
        m_Window = std::make_unique<engine::sdl::WindowLoop>(world, window, [] {
            if (GameController::Get) GameController::Get->PauseGame();
        });
        // The input backend attaches once SDL is up; a failed window ends
        // the run at its first frame, with the summary as ever.
        // A replay takes its input from the record alone.
        if (m_Window->Open() && !m_Replayer) engine::sdl::SdlInput::Install(world);
    } else if (!options.screenshot.empty()) {
        engine::Log::Warning("--screenshot needs a window or --offscreen; ignored");
    }
    return -1;
}

bool Session::Frame() {
    if (m_Window) {
        // The window loop runs until closed; start-up work may have failed.
        if (m_ExitCode != 0) return false;
        return m_Window->Step();
    }
    if (m_Frames >= m_Limit || engine::Application::QuitRequested()) return false;
    m_World->Frame(m_Replayer ? m_Replayer->FrameTime(m_World->GetTime().frameCount + 1) : m_Options.dt);
    if (m_AudioRecorder) m_AudioRecorder->Advance(m_World->GetTime().unscaledDeltaTime);
    ++m_Frames;
    return true;
}

int Session::Finish() {
    int code = m_Window ? m_Window->Close() : 0;
    if (code == 0) code = m_ExitCode;
    if (m_Options.dumpUi) std::cout << DumpVisibleViews();
    const std::string summary = SummaryLine();
    if (m_Autoplay) m_Autoplay->Report(std::cout);
    std::cout << summary << std::endl;
    if (m_Recorder) {
        std::string error;
        if (!m_Recorder->Finish(*m_World, summary, error)) {
            std::cerr << "pibbet: " << error << "\n";
            if (code == 0) code = 1;
        }
    }
    if (m_Replayer) {
        if (const std::string verdict = m_Replayer->Verdict(summary); !verdict.empty()) {
            std::cerr << "pibbet: " << verdict << "\n";
            if (code == 0) code = 1;
        }
    }
    engine::Settings::Save();
    if (m_AudioRecorder) {
        std::string error;
        if (!m_AudioRecorder->Write(m_Options.recordAudio, error)) {
            std::cerr << "pibbet: " << error << "\n";
            if (code == 0) code = 1;
        }
    }
    if (m_AudioUp) engine::AudioSystem::Shutdown();
    m_AudioUp = false;
    // Every failed save was logged as it happened; the status says it too,
    // so a script or CI job cannot take a run that lost data for a good one.
    if (const int failed = engine::DataFolder::FailedWrites() - m_FailedWritesBefore; failed > 0) {
        std::cerr << "pibbet: " << failed << (failed == 1 ? " save" : " saves") << " failed (see the warnings above)\n";
        if (code == 0) code = 1;
    }
    return code;
}

#ifdef __EMSCRIPTEN__
// The page's loop outlives main(): the session it drives lives here.
std::unique_ptr<Session> g_PageSession;

void PageFrame(void*) {
    Session& session = *g_PageSession;
    // The browser calls at the display's rate; the 30 fps mode takes every
    // other call.
    static int interval = 0;
    const int fps = engine::Application::TargetFrameRate();
    if (const int wanted = fps > 0 && fps < 60 ? std::max(1, 60 / fps) : 1; wanted != interval) {
        interval = wanted;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, wanted);
    }
    // The page's tests steer by game frames, not by the clock: the page shows
    // the frame reached (Module.frame), and a test may hold the game before
    // a frame (Module.holdAt) while it swipes or hides the page, so what it
    // does lands on that frame however slowly the page draws. Held, the
    // game neither steps nor reads its events; they wait for the next frame.
    const bool held = EM_ASM_INT(
        {
            Module['frame'] = $0;
            var at = Module['holdAt'];
            return typeof at === 'number' && $0 >= at ? 1 : 0;
        },
        static_cast<double>(session.FrameCount()));
    if (held) return;
    if (session.Frame()) return;
    emscripten_cancel_main_loop();
    // The session stays: its window keeps the last picture on the page.
    const bool quit = engine::Application::QuitRequested();
    const int code = session.Finish();
    if (code != 0) std::cerr << "pibbet: the run ended with status " << code << "\n";
    // A player who quits is shown the page's own farewell, not a black canvas
    // with nothing left to click.
    EM_ASM({
        if (Module['onGameFinished']) Module['onGameFinished']($0, !!$1);
    }, code, quit ? 1 : 0);
}
#endif
}  // namespace

int Run(const Options& options) {
    auto session = std::make_unique<Session>(options);
    if (const int code = session->Start(); code >= 0) return code;
#ifdef __EMSCRIPTEN__
    // A browser draws only between calls into the page: the windowed frame
    // becomes its per-frame callback, and main() does not come back.
    if (session->Windowed()) {
        g_PageSession = std::move(session);
        emscripten_set_main_loop_arg(PageFrame, nullptr, 0, 1);
        return 0;
    }
#endif
    while (session->Frame()) session->Pace();
    return session->Finish();
}

int Main(const std::vector<std::string>& args) {
    Options options;
    std::string error;
    switch (ParseOptions(args, options, error)) {
        case ParseResult::Help: std::cout << Usage(); return 0;
        case ParseResult::Version: std::cout << VersionLine() << "\n"; return 0;
        case ParseResult::Error: std::cerr << "pibbet: " << error << "\n" << Usage(); return 2;
        case ParseResult::Run: break;
    }
    options.commandLine = QuotedCommandLine(args);
    return Run(options);
}

}  // namespace Tarnwick::App
