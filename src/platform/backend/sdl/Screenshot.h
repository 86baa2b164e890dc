#pragma once
// Reads the current GL framebuffer and writes it as a PNG.

#include <string>
#include <vector>

namespace engine::sdl {

// Reads width x height pixels of the bound read framebuffer (needs a current
// context) and writes an RGB PNG. False, after one log line, on failure.
bool WriteScreenshot(const std::string& path, int width, int height);

// The frame as the window shows it: a multisampled framebuffer's samples
// resolved, rows bottom first, RGBA. False, after one log line, on failure.
bool ReadFrame(int width, int height, std::vector<unsigned char>& rgbaBottomUp);

// Writes RGBA rows given bottom row first (as GL returns them) as an RGB PNG.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp);

}  // namespace engine::sdl
