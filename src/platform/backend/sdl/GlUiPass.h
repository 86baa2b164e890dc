#pragma once
// The interface pass in OpenGL ES 3.0: the frame's interface geometry in one
// vertex stream, the distance-field atlas as one single-channel texture,
// drawn after the scene with blending and no depth. One draw per batch.

#include <cstddef>
#include <cstdint>

namespace engine {
struct UIGeometry;
}

namespace engine::sdl {

class GlUiPass {
public:
    bool Init();
    void Shutdown();
    // Draws into the bound framebuffer of width x height pixels; returns the draw calls.
    int Draw(const UIGeometry& geometry, int width, int height);

private:
    void UploadAtlas();
    unsigned m_Program = 0, m_Vao = 0, m_Vbo = 0, m_Ibo = 0, m_Texture = 0;
    std::size_t m_VboBytes = 0, m_IboBytes = 0;
    std::uint32_t m_AtlasVersion = 0;
    bool m_AtlasUploaded = false;
    int u_Screen = -1, u_Atlas = -1, u_AtlasRows = -1;
    float m_AtlasRows = 1.f;
};

}  // namespace engine::sdl
