/*
 * Reads the bound framebuffer back into memory and writes it as an opaque PNG. WriteScreenshot
 * chains the two steps: ReadFrame fills an RGBA buffer with the bottom row first, and WritePng
 * drops the alpha and flips the rows. Both steps log their own failures and return false, and
 * ReadFrame needs a current GL context.
 */
#include "platform/backend/sdl/Screenshot.h"

#include <GLES3/gl3.h>

#include <algorithm>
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
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> rgb(count * 3);
    // Blended shadows leave alpha below 1 in the framebuffer; the picture is opaque.
    for (std::size_t i = 0; i < count; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    // GL's first row is the bottom one while PNG starts at the top. The flag is global to the
    // image writer and stays set after this call.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    if (!ok) {
        Log::Error("Could not write the screenshot ", path);
        return false;
    }
    Log::Info("Screenshot written to ", path, " (", width, "x", height, ")");
    return true;
}

bool ReadFrame(int width, int height, std::vector<unsigned char>& rgbaBottomUp) {
    // Negative sizes are clamped to 0 before the multiplication, so they give an empty buffer
    // rather than a huge one; 2x3 pixels give 24 bytes.
    rgbaBottomUp.assign(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4, 0);
    if (width <= 0 || height <= 0) return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint readBound = 0, drawBound = 0, sampleBuffers = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    GLuint fbo = 0, colour = 0;
    if (sampleBuffers > 0) {
        // Read straight from a multisampled framebuffer, some drivers hand back
        // one sample per pixel: hard steps the window never shows. The samples
        // are resolved into a plain buffer of our own first and read from it.
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // A multisample resolve needs matching colour formats, so the buffer gets alpha only when
        // the framebuffer has it.
        glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // Source and destination rectangles must be identical, as OpenGL ES rejects a resolve that
        // moves or scales.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
            static bool warned = false;
            if (!warned) Log::Warning("Could not resolve the frame's samples for the screenshot (GL error ", err, "); reading them as they are");
            warned = true;
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
        } else {
            // Only a successful resolve redirects the read; otherwise glReadPixels still reads the
            // caller's framebuffer.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        }
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBottomUp.data());
    const GLenum err = glGetError();
    // The caller's bindings return before the error check, so a failed read restores them too, and
    // before the temporary framebuffer is deleted.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (err != GL_NO_ERROR) {
        Log::Error("Could not read the frame for the screenshot (GL error ", err, ")");
        return false;
    }
    return true;
}

bool WriteScreenshot(const std::string& path, int width, int height) {
    // The null pointer is never read: WritePng rejects such a size first, logging it and returning
    // false.
    if (width <= 0 || height <= 0) return WritePng(path, width, height, nullptr);
    std::vector<unsigned char> pixels;
    if (!ReadFrame(width, height, pixels)) return false;
    return WritePng(path, width, height, pixels.data());
}

}  // namespace engine::sdl
