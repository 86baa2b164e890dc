#pragma once
// Reads the current GL framebuffer and writes it as a PNG.

#include <string>

namespace engine::sdl {

// Reads width x height pixels of the bound read framebuffer (needs a current
// context) and writes an RGB PNG. False, after one log line, on failure.
bool WriteScreenshot(const std::string& path, int width, int height);

// Writes RGBA rows given bottom row first (as GL returns them) as an RGB PNG.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp);

}  // namespace engine::sdl
