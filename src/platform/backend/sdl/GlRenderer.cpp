#include "platform/backend/sdl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>
#include <system_error>
#include <thread>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/backend/sdl/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIAtlas.h"

namespace engine::sdl {
namespace {

// The bend below must match BendPoint() in the render layer (kBendScale).
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec2 aShade;  // unlit, fog
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec4 uBend;  // vertical size, vertical offset, horizontal size, horizontal offset
uniform float uBendOn;
// Three varyings, not five: the software renderer sets up every varying of
// every triangle it bins, so fewer of them is less work and memory a frame.
// The shade values are the same at all three corners, so interpolating them
// gives them back unchanged.
out vec4 vNormalDistance;
out vec4 vUvShade;
flat out vec4 vTint;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    float d = world.z - uCamPos.z;
    float v = max(d - uBend.y, 0.0);
    float h = max(d - uBend.w, 0.0);
    world.y -= uBendOn * uBend.x * v * v * 0.001;
    world.x += uBendOn * uBend.z * h * h * 0.001;
    vNormalDistance = vec4(transpose(inverse(mat3(model))) * aNormal, distance(world.xyz, uCamPos));
    vUvShade = vec4(aUv, aShade);
    vTint = aTint;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
uniform float uBlob;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec4 vNormalDistance;
in vec4 vUvShade;
flat in vec4 vTint;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vTint;
    vec3 n = normalize(vNormalDistance.xyz);
    float vDistance = vNormalDistance.w;
    vec2 vUv = vUvShade.xy;
    vec2 vShade = vUvShade.zw;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
    vec3 c = mix(lit, base.rgb, vShade.x);
    float f = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0) * vShade.y;
    c = mix(c, uFogColor, f);
    float a = base.a;
    if (uBlob > 0.5) {
        float r = length(vUv - vec2(0.5)) * 2.0;
        a *= 1.0 - smoothstep(0.25, 1.0, r);
    }
    fragColor = vec4(c, a);
}
)";

// One triangle covering the screen; the colour runs from a warm haze low
// down through the horizon's fog colour to the sky, deeper at the top. It lies on the far plane (depth 1, the cleared value), so with
// the depth test it fills only the pixels the scene left empty.
constexpr const char* kSkyVertex = R"(#version 300 es
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
in float vHeight;
out vec4 fragColor;
void main() {
    // A warm haze low down, the fog's colour at the horizon, the sky's blue
    // above it, deepening toward the top of the picture.
    float t = clamp(vHeight, 0.0, 1.0);
    vec3 haze = mix(uSkyHorizon, vec3(1.0, 0.95, 0.86), 0.3);
    vec3 c = mix(haze, uSkyHorizon, smoothstep(0.3, 0.55, t));
    c = mix(c, uSkyTop, smoothstep(0.5, 0.95, t));
    c = mix(c, uSkyTop * vec3(0.78, 0.84, 0.95), smoothstep(0.85, 1.0, t));
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init() {
    m_Program = LinkProgram("Scene", kVertex, kFragment);
    m_SkyProgram = LinkProgram("Sky", kSkyVertex, kSkyFragment);
    if (!m_Program || !m_SkyProgram) return false;
    const auto loc = [this](const char* name) { return glGetUniformLocation(m_Program, name); };
    u_ViewProj = loc("uViewProj");
    u_CamPos = loc("uCamPos");
    u_Bend = loc("uBend");
    u_BendOn = loc("uBendOn");
    u_Color = loc("uColor");
    u_Blob = loc("uBlob");
    u_LightDir = loc("uLightDir");
    u_LightColor = loc("uLightColor");
    u_Ambient = loc("uAmbient");
    u_FogColor = loc("uFogColor");
    u_FogRange = loc("uFogRange");
    u_SkyTop = glGetUniformLocation(m_SkyProgram, "uSkyTop");
    u_SkyHorizon = glGetUniformLocation(m_SkyProgram, "uSkyHorizon");
    glGenVertexArrays(1, &m_SkyVao);
    glGenBuffers(1, &m_InstanceBuffer);
    if (!m_Ui.Init()) return false;
    // Every program is linked: the compiler's tables (several megabytes of
    // built-in functions in the software driver) can go.
    glReleaseShaderCompiler();
    return true;
}

void GlRenderer::EndFrame() {
#ifdef __EMSCRIPTEN__
    // A browser refuses client waits longer than its own limit (none at all
    // in most) with an error per frame, and its page callback already keeps
    // the frames from running ahead of the display: nothing to wait for.
#else
    GLsync current = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!m_OneFrameInFlight) WaitForPreviousFrame();
    else if (m_PreviousFrame) glDeleteSync(static_cast<GLsync>(m_PreviousFrame));
    m_PreviousFrame = current;
#endif
}

void GlRenderer::WaitForPreviousFrame() {
#ifndef __EMSCRIPTEN__
    if (GLsync previous = static_cast<GLsync>(m_PreviousFrame)) {
        // Flushes first, so the wait cannot stall on commands never submitted.
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(previous);
        m_PreviousFrame = nullptr;
    }
#endif
}

// Handles go back to 0 once freed, so the destructor can follow an explicit call without deleting
// them twice.
void GlRenderer::Shutdown() {
    if (m_PreviousFrame) glDeleteSync(static_cast<GLsync>(m_PreviousFrame));
    m_PreviousFrame = nullptr;
    m_Ui.Shutdown();
    for (MeshBuffers& m : m_Meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    m_Meshes.clear();
    if (m_InstanceBuffer) glDeleteBuffers(1, &m_InstanceBuffer);
    if (m_SkyVao) glDeleteVertexArrays(1, &m_SkyVao);
    if (m_Program) glDeleteProgram(m_Program);
    if (m_SkyProgram) glDeleteProgram(m_SkyProgram);
    m_InstanceBuffer = m_SkyVao = m_Program = m_SkyProgram = 0;
}

GlRenderer::MeshBuffers& GlRenderer::Buffers(std::uint32_t id) {
    if (id >= m_Meshes.size()) m_Meshes.resize(id + 1);
    MeshBuffers& b = m_Meshes[id];
    if (b.vao) return b;
    const MeshData& mesh = Meshes::Get(id);
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    for (GLuint i = 3; i <= 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.indexCount = static_cast<int>(mesh.indices.size());
    glBindVertexArray(0);
    return b;
}

void GlRenderer::Draw(const DrawList& list) {
    m_LastDrawCalls = 0;
    if (m_OneFrameInFlight) WaitForPreviousFrame();
    // Glyphs and pictures met for the first time (at the first frame, all
    // of them) are rasterised on a helper thread while the scene's draws go
    // to the driver, which compiles its shader variants at the first draws.
    // The list is built, so nothing adds to the atlas until the join.
    std::thread atlas;
    if (UIAtlas::Get().HasPending()) {
        try {
            atlas = std::thread([] { UIAtlas::Get().Pixels(); });
        } catch (const std::system_error&) {
            // No thread to be had: the interface pass rasterises them itself.
        }
    }
    DrawScene(list);
    if (atlas.joinable()) atlas.join();
    DrawInterface(list);
}

void GlRenderer::DrawScene(const DrawList& list) {
    const ViewData& view = list.view;
    const RenderEnvironment& env = list.environment;
    glViewport(0, 0, view.width, view.height);
    glDepthMask(GL_TRUE);
    glClearColor(env.fogColor.r, env.fogColor.g, env.fogColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (list.batches.empty()) {
        DrawSky(env);
        glBindVertexArray(0);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors Z (X right, Y up, Z ahead), so outward faces arrive clockwise.
    glFrontFace(GL_CW);

    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    const std::size_t bytes = list.instances.size() * sizeof(InstanceData);
    if (bytes > m_InstanceCapacity) {
        m_InstanceCapacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());

    glUseProgram(m_Program);
    glUniformMatrix4fv(u_ViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_CamPos, 1, glm::value_ptr(view.cameraPosition));
    const BendParameters& bend = list.bend;
    glUniform4f(u_Bend, bend.verticalSize, bend.verticalOffset, bend.horizontalSize, bend.horizontalOffset);
    const Vec3 light = glm::normalize(env.lightDirection);
    glUniform3fv(u_LightDir, 1, glm::value_ptr(light));
    glUniform3fv(u_LightColor, 1, glm::value_ptr(env.lightColor));
    glUniform3fv(u_Ambient, 1, glm::value_ptr(env.ambient));
    glUniform3fv(u_FogColor, 1, glm::value_ptr(env.fogColor));
    glUniform2f(u_FogRange, env.fogStart, env.fogEnd);

    bool blending = false;
    bool skyDrawn = false;
    for (const DrawBatch& batch : list.batches) {
        const Material& mat = Materials::Find(batch.material);
        if (mat.transparent != blending) {
            blending = mat.transparent;
            if (blending) {
                // Transparent batches blend over the sky, so it goes in between.
                DrawSky(env);
                skyDrawn = true;
                glUseProgram(m_Program);
                glEnable(GL_CULL_FACE);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                // Shadows lie flat on the ground they darken.
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(-2.f, -2.f);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }
        // Colour, light and fog ride in each instance (materials that differ only in those share the draw).
        glUniform4f(u_Color, 1.f, 1.f, 1.f, 1.f);
        glUniform1f(u_Blob, mat.blob ? 1.f : 0.f);
        glUniform1f(u_BendOn, mat.bend ? 1.f : 0.f);

        MeshBuffers& mesh = Buffers(batch.mesh);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
        const std::size_t base = static_cast<std::size_t>(batch.firstInstance) * sizeof(InstanceData);
        for (GLuint i = 0; i < 4; ++i) {
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * sizeof(Vec4)));
        }
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
        glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, shade)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        ++m_LastDrawCalls;
    }
    if (!skyDrawn) DrawSky(env);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// After the scene, over everything: the interface has its own pass and file.
void GlRenderer::DrawInterface(const DrawList& list) {
    m_LastDrawCalls += m_Ui.Draw(list.ui, list.view.width, list.view.height);
}

void GlRenderer::DrawSky(const RenderEnvironment& env) {
    // Culling would drop the sky's triangle, and it needs no depth of its own.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(m_SkyProgram);
    glUniform3fv(u_SkyTop, 1, glm::value_ptr(env.skyTop));
    // The horizon takes the fog colour, so distant objects fading into fog blend with the sky
    // behind them.
    glUniform3fv(u_SkyHorizon, 1, glm::value_ptr(env.fogColor));
    glBindVertexArray(m_SkyVao);
    // The shader makes the corners from gl_VertexID, so the vertex array has no attributes.
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), which covers the whole -1 to 1
    // square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_LastDrawCalls;
}

}  // namespace engine::sdl
