#pragma once
// The windowed program: an SDL window with an OpenGL ES 3.0 context, the
// one event loop, frame pacing and screenshots. No SDL types here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Application.h"

namespace engine {
class World;
}

namespace engine::sdl {

struct WindowOptions {
    // Window size in screen units (the drawable may be larger on high-DPI).
    int width = Application::kPortraitWidth, height = Application::kPortraitHeight;
    bool offscreen = false;  // SDL's offscreen driver: real GL, no display; frames use a fixed step
    bool fullscreen = false;
    std::string screenshotPath;  // empty: none
    int screenshotFrame = -1;    // 1-based frame to capture; -1 the last frame (or at quit)
    long frames = -1;            // frames to run; -1 until quit
    std::string title = "Pibbet";
    // The window's icon: iconSize x iconSize RGBA pixels, top row first (none when empty).
    std::vector<std::uint8_t> iconPixels;
    int iconSize = 0;
    // Or the icon made once the scene's first frame is shown, so drawing it
    // is not on the way to that frame; an offscreen window, which no one
    // sees, gets none. Used when iconPixels is empty.
    std::function<std::vector<std::uint8_t>(int size)> makeIcon;
    // Replaces each frame's time (a replay plays the recorded frame times);
    // given the measured (or fixed offscreen) time.
    std::function<float(float frameTime)> frameTime;
};

// Empty when a window can be shown here; else a one-line reason that says
// what to do. Looks only at the environment, so SDL is not started for it.
std::string NoDisplay();

// The windowed program's loop, one frame at a time, so the desktop (a plain
// loop) and the browser (a per-frame callback of the page) drive the same
// frame: events, world.Frame(dt), the screenshot, the swap. dt is the
// measured real time in a window and a fixed 1 / target frame rate offscreen,
// so offscreen pictures are reproducible. F11 toggles fullscreen; losing focus
// or going to the background (in the browser: the page being hidden) calls
// onFocusLost().
class WindowLoop {
public:
    WindowLoop(World& world, WindowOptions options, std::function<void()> onFocusLost);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Opens the window, the GL ES 3.0 context and the renderer, and shows the
    // sky's colour at once; false (logged) when one of them failed.
    bool Open();
    // Runs one frame; false, with nothing run, once the loop is over: quit
    // asked, or `frames` frames done.
    bool Step();
    // Waits out the rest of the frame when vsync is missing or faster than
    // Application::TargetFrameRate() (60 when unset). The browser paces by
    // itself and never calls this.
    void Pace();
    // Writes a screenshot still owed (the last frame), shuts the renderer
    // down. The exit code: 0, or 1 when the window, the context or the
    // screenshot failed.
    int Close();

private:
    struct Impl;
    Impl* m_Impl = nullptr;
};

// Rendering into an offscreen window for tests and benchmarks: opens a hidden
// offscreen window with a context, draws the world's render list, reads the
// pixels back. One at a time.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool Ok() const { return m_Ok; }
    // Builds the draw list of `world` and draws it; returns the draw calls issued.
    int Render(World& world);
    // RGBA, top row first.
    void ReadPixels(std::vector<unsigned char>& rgba) const;
    bool Save(const std::string& path) const;
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    struct Impl;
    Impl* m_Impl = nullptr;
    int m_Width, m_Height;
    bool m_Ok = false;
};

}  // namespace engine::sdl
