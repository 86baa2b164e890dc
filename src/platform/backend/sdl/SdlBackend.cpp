#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/backend/sdl/SdlEvents.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/DisplaySettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#define PIBBET_HAS_MALLOC_TRIM 1
#endif

namespace engine::sdl {

// --- Event sinks -------------------------------------------------------------
namespace {
// A sink may add or remove sinks (itself included) while an event is being
// handed out. Removal then only blanks its entry, and the list is compacted
// once the outermost dispatch is over, so the walk needs no copy of the list
// (which would allocate for every event in a window).
struct SinkList {
    std::vector<std::pair<EventSink, void*>> entries;
    int dispatching = 0;
    bool blanked = false;
};

SinkList& Sinks() {
    static SinkList sinks;
    return sinks;
}
}  // namespace

void AddEventSink(EventSink sink, void* user) {
    if (!sink) return;
    auto& entries = Sinks().entries;
    if (std::find(entries.begin(), entries.end(), std::make_pair(sink, user)) == entries.end()) entries.emplace_back(sink, user);
}

void RemoveEventSink(EventSink sink, void* user) {
    SinkList& sinks = Sinks();
    if (sinks.dispatching == 0) {
        std::erase(sinks.entries, std::make_pair(sink, user));
        return;
    }
    for (auto& entry : sinks.entries) {
        if (entry == std::make_pair(sink, user)) {
            entry = {nullptr, nullptr};
            sinks.blanked = true;
        }
    }
}

void DispatchEvent(const void* sdlEvent) {
    SinkList& sinks = Sinks();
    // Sinks added on the way see the next event, not this one.
    const std::size_t count = sinks.entries.size();
    ++sinks.dispatching;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [sink, user] = sinks.entries[i];
        if (sink) sink(sdlEvent, user);
    }
    if (--sinks.dispatching == 0 && sinks.blanked) {
        std::erase(sinks.entries, std::make_pair(EventSink{nullptr}, static_cast<void*>(nullptr)));
        sinks.blanked = false;
    }
}

std::string NoDisplay() {
#ifdef __EMSCRIPTEN__
    return {};  // the page's canvas is the display
#endif
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // A driver chosen by hand is taken as meant, whatever it is.
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
    return "no display to open the window on: set DISPLAY (or WAYLAND_DISPLAY), or run with --offscreen or --headless";
}

// --- The run loop ------------------------------------------------------------
namespace {
int FrameRate() {
    const int fps = Application::TargetFrameRate();
    return fps > 0 ? fps : 60;
}

// Taken when the program's statics are set up, as near the process start as
// the program itself can see.
const Uint64 kProgramStart = SDL_GetPerformanceCounter();

double MillisecondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The software driver allocates a binned copy of the scene (megabytes in
// blocks of 64 KB) for every frame and frees it once drawn, alongside its
// longer-lived allocations for compiled shaders and buffers. Freed pages stay
// in the C library's heap, and as the two kinds interleave the free space
// grows: measured in a window, 15 MB after 10 s and 24 MB after 5 minutes,
// all of it resident. Once a second of frames the free pages go back to the
// system; the next frames fault in what they use again.
constexpr int kTrimEvery = 60;

void ReturnFreedPages() {
#ifdef PIBBET_HAS_MALLOC_TRIM
    malloc_trim(0);
#endif
}
}  // namespace

struct WindowLoop::Impl {
    World& world;
    WindowOptions options;
    std::function<void()> onFocusLost;
    std::unique_ptr<SdlWindow> window;
    GlRenderer renderer;
    bool rendererUp = false;
    HookId drawHook = 0;
    bool hooked = false;
    int drawableW = 0, drawableH = 0;
    long shotFrame = 0;
    bool shotTaken = true;
    bool shotFailed = false;
    bool failed = false;
    Uint64 last = 0;
    Uint64 frameStart = 0;
    long frame = 0;
    int framesSinceTrim = 0;
    bool over = false;
    // How long frames took (simulation, drawing and the swap, not the pacing
    // wait), in tenths of a millisecond up to 200 ms; reported at the end.
    static constexpr int kFrameBuckets = 2001;
    std::array<std::uint32_t, kFrameBuckets> frameTimes{};
    long timedFrames = 0;

    void CountFrame(Uint64 start) {
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        ++frameTimes[static_cast<std::size_t>(std::clamp(ms * 10.0, 0.0, kFrameBuckets - 1.0))];
        ++timedFrames;
    }
    double FramePercentile(double q) const {
        const double want = q * static_cast<double>(timedFrames);
        double seen = 0.0;
        for (int i = 0; i < kFrameBuckets; ++i) {
            seen += frameTimes[static_cast<std::size_t>(i)];
            if (seen >= want) return i / 10.0;
        }
        return (kFrameBuckets - 1) / 10.0;
    }

    Impl(World& w, WindowOptions o, std::function<void()> lost)
        : world(w), options(std::move(o)), onFocusLost(std::move(lost)) {}

    void TakeShot() {
        shotTaken = true;
        shotFailed = !WriteScreenshot(options.screenshotPath, drawableW, drawableH);
    }

    void FocusLost() {
        if (onFocusLost) onFocusLost();
    }

    // The player's display choices, applied the frame after they change.
    // An offscreen window has no screen to fill and no display to wait for.
    int appliedVsync = -1;
    void ApplyDisplaySettings() {
        if (options.offscreen || !window) return;
        const DisplayValues& v = Display::Get();
        if (v.fullscreen != window->IsFullscreen()) {
            window->ToggleFullscreen();
            // Refused: the setting follows what the window is, so this is tried once.
            if (v.fullscreen != window->IsFullscreen()) {
                DisplayValues now = v;
                now.fullscreen = window->IsFullscreen();
                Display::Set(now);
            }
        }
        if (appliedVsync != (v.vsync ? 1 : 0)) {
            window->SetVsync(v.vsync);
            appliedVsync = v.vsync ? 1 : 0;
        }
    }

    // False when the window was closed.
    bool PumpEvents() {
        SDL_Event event;
        bool quit = false;
        while (SDL_PollEvent(&event)) {
            DispatchEvent(&event);
            switch (event.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: FocusLost(); break;
                case SDL_KEYDOWN:
                    if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                        // F11 is the same choice as the settings' switch, and is remembered as one.
                        DisplayValues v = Display::Get();
                        v.fullscreen = !v.fullscreen;
                        Display::Set(v);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        event.window.event == SDL_WINDOWEVENT_RESIZED) {
                        window->DrawableSize(drawableW, drawableH);
                        window->Resized();
                        Application::SetScreenSize(drawableW, drawableH);
                    }
#ifdef __EMSCRIPTEN__
                    // A page keeps focus only while it is clicked into; what
                    // a player means by leaving is the tab or window going
                    // out of sight, which the browser reports as hidden.
                    else if (event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                        FocusLost();
                    }
#else
                    else if (!options.offscreen && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                                    event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
                        // An offscreen window never has focus; only a real one can lose it.
                        FocusLost();
                    }
#endif
                    break;
                default: break;
            }
        }
        return !quit;
    }
};

WindowLoop::WindowLoop(World& world, WindowOptions options, std::function<void()> onFocusLost)
    : m_Impl(new Impl(world, std::move(options), std::move(onFocusLost))) {}

WindowLoop::~WindowLoop() {
    if (m_Impl->hooked) m_Impl->world.RemoveHook(m_Impl->drawHook);
    if (m_Impl->rendererUp) m_Impl->renderer.Shutdown();
    delete m_Impl;
}

namespace {
bool IconFits(const WindowOptions& o) {
    return o.iconSize > 0 && o.iconPixels.size() == static_cast<std::size_t>(o.iconSize) * static_cast<std::size_t>(o.iconSize) * 4;
}
}  // namespace

bool WindowLoop::Open() {
    Impl& d = *m_Impl;
    const WindowOptions& o = d.options;
    d.window = std::make_unique<SdlWindow>(SdlWindow::Options{o.width, o.height, o.offscreen, o.fullscreen, false, o.title,
                                                                  IconFits(o) ? o.iconPixels.data() : nullptr,
                                                                  o.iconSize});
    if (!d.window->Ok()) {
        d.failed = d.over = true;
        return false;
    }
    d.window->DrawableSize(d.drawableW, d.drawableH);
    Application::SetScreenSize(d.drawableW, d.drawableH);

    // Something to look at at once: the sky's colour, before the shaders are
    // built and the first frame of the scene is simulated and drawn (the
    // software driver compiles its shader variants at their first draw).
    RenderSystem& render = RenderSystem::Of(d.world);
    glViewport(0, 0, d.drawableW, d.drawableH);
    glClearColor(render.clearColor.r, render.clearColor.g, render.clearColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d.window->Swap();
    Log::Info("First frame shown ", static_cast<int>(MillisecondsSince(kProgramStart)), " ms after start");

    if (!d.renderer.Init()) {
        d.failed = d.over = true;
        return false;
    }
    d.rendererUp = true;
    // Offscreen frames have no swap that waits for the picture: without this
    // the driver would hold two frames' binned scenes where a window holds one.
    d.renderer.SetOneFrameInFlight(o.offscreen);
    d.drawHook = d.world.AddHook(FrameStage::Render, [&d, &render] {
        d.renderer.Draw(render.BuildDrawList(d.drawableW, d.drawableH));
    });
    d.hooked = true;

    d.shotFrame = o.screenshotPath.empty() ? 0 : o.screenshotFrame > 0 ? o.screenshotFrame : o.frames;  // -1: at quit
    d.shotTaken = o.screenshotPath.empty();
    d.last = SDL_GetPerformanceCounter();
    return true;
}

bool WindowLoop::Step() {
    Impl& d = *m_Impl;
    if (d.over) return false;
    if (!d.PumpEvents() || Application::QuitRequested()) {
        d.over = true;
        return false;
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    d.frameStart = now;
    const float measured =
        static_cast<float>(static_cast<double>(now - d.last) / static_cast<double>(SDL_GetPerformanceFrequency()));
    d.last = now;
    float dt = d.options.offscreen ? 1.f / static_cast<float>(FrameRate()) : measured;
    if (d.options.frameTime) dt = d.options.frameTime(dt);

    d.ApplyDisplaySettings();
    // A fullscreen switch (F11) or a window manager may change the drawable
    // without a size event reaching us first: the interface and the
    // picture are laid out for the size the window has now, every frame.
    int w = 0, h = 0;
    d.window->DrawableSize(w, h);
    if ((w != d.drawableW || h != d.drawableH) && w > 0 && h > 0) {
        d.drawableW = w;
        d.drawableH = h;
        d.window->Resized();
        Application::SetScreenSize(w, h);
    }
    d.world.Frame(dt);
    ++d.frame;
    if (d.frame == 1) {
        Log::Info("First scene frame drawn ", static_cast<int>(MillisecondsSince(kProgramStart)), " ms after start");
    }
    if (!d.shotTaken && d.frame == d.shotFrame) d.TakeShot();
    d.window->Swap();
    if (d.frame == 1 && d.options.iconPixels.empty() && d.options.makeIcon && !d.options.offscreen && d.options.iconSize > 0) {
        const std::vector<std::uint8_t> icon = d.options.makeIcon(d.options.iconSize);
        if (icon.size() == static_cast<std::size_t>(d.options.iconSize) * static_cast<std::size_t>(d.options.iconSize) * 4) {
            d.window->SetIcon(icon.data(), d.options.iconSize);
        }
    }
    d.renderer.EndFrame();
    if (++d.framesSinceTrim >= kTrimEvery) {
        d.framesSinceTrim = 0;
        ReturnFreedPages();
    }
    d.CountFrame(now);

    if (d.options.frames >= 0 && d.frame >= d.options.frames) d.over = true;
    return true;
}

void WindowLoop::Pace() {
    const Impl& d = *m_Impl;
    if (d.options.offscreen || d.over) return;
    // Vsync may be missing or faster than the target (30 fps mode): wait out the rest.
    const double target = 1.0 / FrameRate();
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - d.frameStart) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
}

int WindowLoop::Close() {
    Impl& d = *m_Impl;
    d.over = true;
    if (d.timedFrames > 0) {
        Log::Info("Window frames: ", d.timedFrames, ", median ", d.FramePercentile(0.5), " ms, 95th percentile ",
                  d.FramePercentile(0.95), " ms");
    }
    if (d.failed) return 1;
    // The picture of the last frame is still in the buffers after the swap.
    if (!d.shotTaken) d.TakeShot();
    if (d.hooked) d.world.RemoveHook(d.drawHook);
    d.hooked = false;
    if (d.rendererUp) d.renderer.Shutdown();
    d.rendererUp = false;
    return d.shotFailed ? 1 : 0;
}

// --- Offscreen rendering for tests and benchmarks ---------------------------
struct OffscreenRenderer::Impl {
    SdlWindow window;
    GlRenderer renderer;
    explicit Impl(int w, int h) : window({w, h, true, false, true, "Pibbet test"}) {}
};

OffscreenRenderer::OffscreenRenderer(int width, int height) : m_Width(width), m_Height(height) {
    m_Impl = new Impl(width, height);
    m_Ok = m_Impl->window.Ok() && m_Impl->renderer.Init();
    if (m_Ok) m_Impl->window.DrawableSize(m_Width, m_Height);
}

OffscreenRenderer::~OffscreenRenderer() {
    if (m_Impl && m_Impl->window.Ok()) m_Impl->renderer.Shutdown();
    delete m_Impl;
}

int OffscreenRenderer::Render(World& world) {
    if (!m_Ok) return 0;
    m_Impl->renderer.Draw(RenderSystem::Of(world).BuildDrawList(m_Width, m_Height));
    glFinish();
    return m_Impl->renderer.LastDrawCalls();
}

void OffscreenRenderer::ReadPixels(std::vector<unsigned char>& rgba) const {
    rgba.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4, 0);
    if (!m_Ok) return;
    std::vector<unsigned char> bottomUp;
    if (!ReadFrame(m_Width, m_Height, bottomUp)) return;
    const std::size_t row = static_cast<std::size_t>(m_Width) * 4;
    for (int y = 0; y < m_Height; ++y) {
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(m_Height - 1 - y) * row, row,
                    rgba.data() + static_cast<std::size_t>(y) * row);
    }
}

bool OffscreenRenderer::Save(const std::string& path) const {
    return m_Ok && WriteScreenshot(path, m_Width, m_Height);
}

}  // namespace engine::sdl
