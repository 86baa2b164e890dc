/*
 * Reads the frame back from GL and saves it as a PNG. WriteScreenshot fetches the pixels and
 * passes them to WritePng, which also works alone on tightly packed RGBA rows, bottom row first.
 * Failures are logged and returned as false.
 */
#include "platform/backend/sdl/Screenshot.h"

#include <GLES3/gl3.h>

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"

namespace engine::sdl {

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot has no pixels: ", width, "x", height);
        return false;
    }
    // Widened before multiplying, so a large picture does not overflow int.
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> rgb(count * 3);
    // Blended shadows leave alpha below 1 in the framebuffer; the picture is opaque.
    for (std::size_t i = 0; i < count; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    // GL delivers the bottom row first, while PNG starts at the top. The setting is global to stb
    // and stays on for later writes.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    if (!ok) {
        Log::Error("Could not write the screenshot ", path);
        return false;
    }
    Log::Info("Screenshot written to ", path, " (", width, "x", height, ")");
    return true;
}

bool WriteScreenshot(const std::string& path, int width, int height) {
    // WritePng rejects such a size before it touches the null pixels, so the message lives in one
    // place.
    if (width <= 0 || height <= 0) return WritePng(path, width, height, nullptr);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Error("Could not read the frame for the screenshot (GL error ", err, ")");
        return false;
    }
    return WritePng(path, width, height, pixels.data());
}

}  // namespace engine::sdl
