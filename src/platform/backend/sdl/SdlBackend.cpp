#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/backend/sdl/SdlEvents.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine::sdl {

// --- Event sinks -------------------------------------------------------------
namespace {
std::vector<std::pair<EventSink, void*>>& Sinks() {
    static std::vector<std::pair<EventSink, void*>> sinks;
    return sinks;
}
}  // namespace

void AddEventSink(EventSink sink, void* user) {
    auto& sinks = Sinks();
    if (std::find(sinks.begin(), sinks.end(), std::make_pair(sink, user)) == sinks.end()) sinks.emplace_back(sink, user);
}

void RemoveEventSink(EventSink sink, void* user) { std::erase(Sinks(), std::make_pair(sink, user)); }

std::string NoDisplay() {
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
}  // namespace

int Run(World& world, const WindowOptions& options, std::function<void()> onFocusLost,
        std::function<void()> beforeFrame) {
    SdlWindow window({options.width, options.height, options.offscreen, options.fullscreen, false, options.title});
    if (!window.Ok()) return 1;
    int drawableW = 0, drawableH = 0;
    window.DrawableSize(drawableW, drawableH);
    Application::SetScreenSize(drawableW, drawableH);

    // Something to look at at once: the sky's colour, before the shaders are
    // built and the first frame of the scene is simulated and drawn (the
    // software driver compiles its shader variants at their first draw).
    RenderSystem& render = RenderSystem::Of(world);
    glViewport(0, 0, drawableW, drawableH);
    glClearColor(render.clearColor.r, render.clearColor.g, render.clearColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.Swap();
    Log::Info("First frame shown ", static_cast<int>(MillisecondsSince(kProgramStart)), " ms after start");

    GlRenderer renderer;
    if (!renderer.Init()) return 1;

    const HookId drawHook = world.AddHook(FrameStage::Render, [&] {
        renderer.Draw(render.BuildDrawList(drawableW, drawableH));
    });

    const long shotFrame = options.screenshotPath.empty() ? 0
                           : options.screenshotFrame > 0  ? options.screenshotFrame
                                                          : options.frames;  // -1: at quit
    bool shotTaken = options.screenshotPath.empty();
    bool shotFailed = false;
    auto takeShot = [&] {
        shotTaken = true;
        shotFailed = !WriteScreenshot(options.screenshotPath, drawableW, drawableH);
    };

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long frame = 0;
    bool quit = false;
    while (!quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Copy: a sink may remove itself while it runs.
            const auto sinks = Sinks();
            for (const auto& [sink, user] : sinks) sink(&event, user);
            switch (event.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND:
                    if (onFocusLost) onFocusLost();
                    break;
                case SDL_KEYDOWN:
                    if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) window.ToggleFullscreen();
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        event.window.event == SDL_WINDOWEVENT_RESIZED) {
                        window.DrawableSize(drawableW, drawableH);
                        Application::SetScreenSize(drawableW, drawableH);
                    } else if (!options.offscreen && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                                      event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
                        // An offscreen window never has focus; only a real one can lose it.
                        if (onFocusLost) onFocusLost();
                    }
                    break;
                default: break;
            }
        }
        if (quit || Application::QuitRequested()) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const float measured = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        const float dt = options.offscreen ? 1.f / static_cast<float>(FrameRate()) : measured;

        if (beforeFrame) beforeFrame();
        world.Frame(dt);
        ++frame;
        if (frame == 1) {
            Log::Info("First scene frame drawn ", static_cast<int>(MillisecondsSince(kProgramStart)), " ms after start");
        }
        if (!shotTaken && frame == shotFrame) takeShot();
        window.Swap();
        renderer.EndFrame();

        if (options.frames >= 0 && frame >= options.frames) break;
        if (!options.offscreen) {
            // Vsync may be missing or faster than the target (30 fps mode): wait out the rest.
            const double target = 1.0 / FrameRate();
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
            if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
        }
    }
    // The picture of the last frame is still in the buffers after the swap.
    if (!shotTaken) takeShot();

    world.RemoveHook(drawHook);
    renderer.Shutdown();
    return shotFailed ? 1 : 0;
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
    std::vector<unsigned char> bottomUp(rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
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
