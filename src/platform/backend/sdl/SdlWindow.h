#pragma once
// The SDL window and its GL ES 3.0 context, shared by the windowed program
// and the offscreen renderer used by tests. No SDL types here.

#include <cstdint>
#include <string>

#include "platform/core/Application.h"

namespace engine::sdl {

// The window size to open on a display of displayWidth x displayHeight
// usable pixels: the size asked for, shrunk (keeping its shape) to at most
// 90 % of the display's height and width, so a tall portrait window fits a
// short screen. A display of unknown size (0) leaves the size as asked.
void FitToDisplay(int& width, int& height, int displayWidth, int displayHeight);

class SdlWindow {
public:
    struct Options {
        int width = Application::kPortraitWidth, height = Application::kPortraitHeight;
        bool offscreen = false;
        bool fullscreen = false;
        bool hidden = false;
        std::string title = "Pibbet";
        // iconSize x iconSize RGBA pixels, top row first; no icon when null.
        const std::uint8_t* iconPixels = nullptr;
        int iconSize = 0;
    };
    // Initialises SDL video (choosing the offscreen driver if asked), opens the
    // window and makes a GL ES 3.0 context current. Check Ok().
    explicit SdlWindow(const Options& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Ok() const { return m_Context != nullptr; }
    void DrawableSize(int& width, int& height) const;
    void Swap();
    // The window changed size: the GL buffers follow it.
    void Resized();
    void ToggleFullscreen();
    bool IsFullscreen() const;
    // Vsync on or off; false (logged once) when the driver refuses.
    bool SetVsync(bool on);
    // iconSize x iconSize RGBA pixels, top row first (SDL keeps a copy).
    void SetIcon(const std::uint8_t* pixels, int size);
    void* Handle() const { return m_Window; }  // SDL_Window*

private:
    void* m_Window = nullptr;
    void* m_Context = nullptr;
};

}  // namespace engine::sdl
