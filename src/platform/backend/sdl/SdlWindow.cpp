#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace engine::sdl {
namespace {
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// SDL's own messages go to the log file as info lines instead of straight to
// the terminal, where only the game's own warnings and errors belong.
void ForwardSdlLog(void*, int, SDL_LogPriority, const char* message) { Log::Info("SDL: ", message); }
}  // namespace

void FitToDisplay(int& width, int& height, int displayWidth, int displayHeight) {
    if (width <= 0 || height <= 0 || displayWidth <= 0 || displayHeight <= 0) return;
    const double scale = std::min({1.0, 0.9 * displayHeight / height, 0.9 * displayWidth / width});
    if (scale >= 1.0) return;
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

SdlWindow::SdlWindow(const Options& o) {
    // Must be chosen before video starts; SDL otherwise reaches the offscreen
    // driver only after failing on the missing display, with an error line.
    if (o.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_LogSetOutputFunction(&ForwardSdlLog, nullptr);
    // For a real window, only the display the environment names is tried:
    // SDL would otherwise try the other kind too (the Wayland library prints
    // its own error about XDG_RUNTIME_DIR) and then fall back to an invisible
    // offscreen window without a word.
    const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (!o.offscreen && !set("SDL_VIDEODRIVER")) {
        if (set("DISPLAY") && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (set("WAYLAND_DISPLAY") && !set("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    }
    // Under X11, video start opens the input method, and the local one
    // parses the locale's whole compose table (about 11 ms). The game reads
    // no text, only keys, so the table is not wanted: it is pointed at an
    // empty file for that call alone, and the variable restored before
    // anything the game starts (a browser for the privacy page) inherits it.
    std::optional<std::string> composeFile;
    if (!o.offscreen) {
        if (const char* was = std::getenv("XCOMPOSEFILE")) composeFile = was;
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    }
    const int videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!o.offscreen) {
        if (composeFile) setenv("XCOMPOSEFILE", composeFile->c_str(), 1);
        else unsetenv("XCOMPOSEFILE");
    }
    if (videoStarted != 0) {
        if (o.offscreen) Log::Error("SDL video could not start: ", SDL_GetError());
        else Log::Error("The display could not be opened (", SDL_GetError(), "): check DISPLAY, or run with --offscreen or --headless");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

#ifndef __EMSCRIPTEN__
    // SDL loads the GL library with the first GL window and, under X11,
    // makes a throwaway context to read the driver's extensions, with the
    // attributes then set. A multisampled throwaway costs the software driver
    // about 30 ms of shader compiling at every start; loaded here, before the
    // samples are asked for, it is a plain one. The window takes its own hold
    // on the library, so this one is given back once the window is made.
    const bool heldLibrary = SDL_GL_LoadLibrary(nullptr) == 0;
#else
    const bool heldLibrary = false;
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Smooth edges where the driver offers multisampling; without it, a plain
    // context. The window's own samples, not a target of the renderer's: the
    // software driver resolves a window's samples at the swap in a fraction
    // of a millisecond, while resolving a multisampled renderbuffer into the
    // window (glBlitFramebuffer) took it about 8 ms a frame at 540x960.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    // Offscreen pictures keep the size asked for; a real window fits its screen.
    int width = o.width, height = o.height;
    SDL_Rect usable{0, 0, 0, 0};
    if (!o.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        FitToDisplay(width, height, usable.w, usable.h);
        if (width != o.width) Log::Info("Window sized ", width, "x", height, " to fit a display of ", usable.w, "x", usable.h);
    }
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (heldLibrary) SDL_GL_UnloadLibrary();
    if (!window) {
        Log::Error("The window could not be opened: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    if (!context) {
        Log::Error("No OpenGL ES 3.0 context: ", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    m_Window = window;
    if (o.iconPixels && o.iconSize > 0) SetIcon(o.iconPixels, o.iconSize);
    // Without real vsync (offscreen, some X servers) this fails; the run loop paces itself.
    SDL_GL_SetSwapInterval(o.offscreen ? 0 : 1);
    m_Context = context;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    Log::Info("OpenGL ES: ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " (",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "), ", samples, " samples per pixel");
}

SdlWindow::~SdlWindow() {
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) {
        SDL_DestroyWindow(Win(m_Window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlWindow::DrawableSize(int& w, int& h) const {
    w = h = 0;
    if (m_Window) SDL_GL_GetDrawableSize(Win(m_Window), &w, &h);
}

void SdlWindow::Resized() {
    // Some drivers (Mesa's software one under X) size the GL buffers only as
    // a context is made current: without this the picture stays the old size
    // in a corner of the new window.
    if (m_Window && m_Context) SDL_GL_MakeCurrent(Win(m_Window), static_cast<SDL_GLContext>(m_Context));
}

void SdlWindow::SetIcon(const std::uint8_t* pixels, int size) {
    if (!m_Window || !pixels || size <= 0) return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels), size, size, 32, size * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(Win(m_Window), icon);
        SDL_FreeSurface(icon);
    } else {
        Log::Info("The window icon could not be made: ", SDL_GetError());
    }
}

void SdlWindow::Swap() {
    if (m_Window) SDL_GL_SwapWindow(Win(m_Window));
}

bool SdlWindow::IsFullscreen() const {
    return m_Window && (SDL_GetWindowFlags(Win(m_Window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlWindow::SetVsync(bool on) {
    if (!m_Window) return false;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        Log::Warning("Vsync could not be switched ", on ? "on" : "off", ": ", SDL_GetError());
        return false;
    }
    return true;
}

void SdlWindow::ToggleFullscreen() {
    if (!m_Window) return;
    if (SDL_SetWindowFullscreen(Win(m_Window), IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("Fullscreen could not be toggled: ", SDL_GetError());
    }
}

}  // namespace engine::sdl
