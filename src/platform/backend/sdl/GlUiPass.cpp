/*
 * Draws a frame's interface geometry as blended triangles whose shapes come from a distance field
 * in a single texture. Init builds the program, vertex layout and an empty texture, and must
 * succeed before Draw does any work. Draw brings the texture up to date through UploadAtlas,
 * refills both buffers with the frame's vertices and indices, then issues the batches in list
 * order, so later ones blend over earlier ones. The buffer sizes and the atlas version persist
 * between frames to spare regrowth and repeated uploads.
 */
#include "platform/backend/sdl/GlUiPass.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "platform/backend/sdl/GlShaders.h"
#include "platform/core/Log.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIGeometry.h"

namespace engine::sdl {
namespace {

// Positions are pixels from the bottom-left corner with y upwards: on a 540x960 screen (270, 480)
// becomes (0, 0) in clip space. No y flip happens here.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aEdge;
uniform vec2 uScreen;
uniform float uAtlasRows;  // the layout's rows over the texture's
out vec2 vUv;
out vec4 vColor;
out vec2 vEdge;
void main() {
    vUv = vec2(aUv.x, aUv.y * uAtlasRows);
    vColor = aColor;
    vEdge = aEdge;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distance fields: the edge sits at vEdge.x; the smoothing band is the
// field's change across one screen pixel, so edges stay one pixel soft at
// every size.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec2 vEdge;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.5 * vEdge.y, 0.0005);
    float a = smoothstep(vEdge.x - w, vEdge.x + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace

bool GlUiPass::Init() {
    m_Program = LinkProgram("Interface", kVertex, kFragment);
    if (!m_Program) return false;
    u_Screen = glGetUniformLocation(m_Program, "uScreen");
    u_Atlas = glGetUniformLocation(m_Program, "uAtlas");
    u_AtlasRows = glGetUniformLocation(m_Program, "uAtlasRows");

    glGenVertexArrays(1, &m_Vao);
    glBindVertexArray(m_Vao);
    glGenBuffers(1, &m_Vbo);
    glGenBuffers(1, &m_Ibo);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // The index buffer binding is stored in the vertex array, so it has to be made while m_Vao is
    // bound; Draw relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, edge)));
    glBindVertexArray(0);

    glGenTextures(1, &m_Texture);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_AtlasUploaded = false;
    return true;
}

void GlUiPass::Shutdown() {
    if (m_Texture) glDeleteTextures(1, &m_Texture);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    if (m_Ibo) glDeleteBuffers(1, &m_Ibo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Program) glDeleteProgram(m_Program);
    // Zeroed names make a second Shutdown do nothing and make Draw return early.
    m_Texture = m_Vbo = m_Ibo = m_Vao = m_Program = 0;
    m_VboBytes = m_IboBytes = 0;
    m_AtlasUploaded = false;
}

void GlUiPass::UploadAtlas() {
    UIAtlas& atlas = UIAtlas::Get();
    // Glyphs met for the first time this frame are rasterised here, once.
    const auto& pixels = atlas.Pixels();
    // The version is compared after Pixels() has run, so a change made by rasterising there is
    // uploaded in the same frame.
    if (m_AtlasUploaded && atlas.Version() == m_AtlasVersion) return;
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    // Rows are one byte per pixel without padding. Under the default alignment of 4, a width of
    // 510 would be read as 512 bytes per row and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.HeldHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    // Texture coordinates refer to the full layout, but the texture has only the held rows. With
    // 1024 layout rows and 256 held, the factor is 4: v = 0.125 (row 128) becomes 0.5, still row
    // 128.
    m_AtlasRows = static_cast<float>(atlas.Height()) / static_cast<float>(atlas.HeldHeight());
    m_AtlasVersion = atlas.Version();
    m_AtlasUploaded = true;
}

int GlUiPass::Draw(const UIGeometry& geometry, int width, int height) {
    if (!m_Program || geometry.batches.empty()) return 0;
    UploadAtlas();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha adds up with a factor of one so an opaque target stays opaque: half-transparent over 1
    // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // Fresh storage every frame (the driver recycles it): the frame still in
    // flight keeps drawing from its own copy instead of making us wait.
    const std::size_t vbytes = geometry.vertices.size() * sizeof(UIVertex);
    // Half as much again is reserved, so 1000 bytes allocate 1500 and a later frame of 1400 keeps
    // that size. The capacity never shrinks before Shutdown.
    if (vbytes > m_VboBytes) m_VboBytes = vbytes + vbytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), geometry.vertices.data());
    const std::size_t ibytes = geometry.indices.size() * sizeof(std::uint32_t);
    if (ibytes > m_IboBytes) m_IboBytes = ibytes + ibytes / 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_IboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), geometry.indices.data());

    glUseProgram(m_Program);
    glUniform2f(u_Screen, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glUniform1i(u_Atlas, 0);
    glUniform1f(u_AtlasRows, m_AtlasRows);
    int calls = 0;
    for (const UIBatch& b : geometry.batches) {
        // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6 means
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must be back on, since a depth clear also obeys the mask. Depth test and
    // culling stay off, so a later pass that needs them has to enable them.
    glDepthMask(GL_TRUE);
    return calls;
}

}  // namespace engine::sdl
