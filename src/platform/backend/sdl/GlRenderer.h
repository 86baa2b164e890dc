#pragma once
// Draws a render-layer draw list with OpenGL ES 3.0: one instanced draw per
// opaque batch (nearest first), then the sky gradient behind them with the
// depth test, so the sky costs only the pixels nothing else covers, then the
// transparent batches; diffuse light, ambient, distance fog and the
// curved-world bend in the vertex shader. Needs a current GL context.
//
// At most two frames are in flight: the one the driver is drawing and the
// one being submitted (one, with SetOneFrameInFlight). A software driver
// otherwise keeps accepting frames faster than it rasterises them, and every
// queued frame holds its own binned copy of the scene (about 11 MB for a game
// frame at 540x960).

#include <cstdint>
#include <vector>

#include "platform/backend/sdl/GlUiPass.h"
#include "platform/core/Math.h"

namespace engine {
struct DrawList;
struct RenderEnvironment;
}

namespace engine::sdl {

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs. False (after one log line) if the context cannot.
    bool Init();
    void Shutdown();
    void Draw(const DrawList& list);
    // Call once per presented frame, after the swap: fences this frame and
    // waits until the one before it has been drawn.
    void EndFrame();
    // One frame in flight: Draw first waits until the frame before has been
    // drawn, so the driver never holds two frames' binned scenes. A window's
    // swap on the software driver already waits for its picture; offscreen
    // frames are sent this way too, so they hold what a window holds.
    void SetOneFrameInFlight(bool on) { m_OneFrameInFlight = on; }
    // Draw calls issued by the last Draw, the sky included.
    int LastDrawCalls() const { return m_LastDrawCalls; }

private:
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    MeshBuffers& Buffers(std::uint32_t mesh);
    void DrawScene(const DrawList& list);
    void DrawSky(const RenderEnvironment& env);
    void DrawInterface(const DrawList& list);

    GlUiPass m_Ui;

    unsigned m_Program = 0, m_SkyProgram = 0, m_SkyVao = 0;
    unsigned m_InstanceBuffer = 0;
    std::size_t m_InstanceCapacity = 0;
    std::vector<MeshBuffers> m_Meshes;
    int m_LastDrawCalls = 0;
    void WaitForPreviousFrame();
    void* m_PreviousFrame = nullptr;  // GLsync of the frame before the last
    bool m_OneFrameInFlight = false;
    // Uniform locations.
    int u_ViewProj = -1, u_CamPos = -1, u_Bend = -1, u_BendOn = -1, u_Color = -1,
        u_Blob = -1, u_LightDir = -1, u_LightColor = -1, u_Ambient = -1, u_FogColor = -1, u_FogRange = -1;
    int u_SkyTop = -1, u_SkyHorizon = -1;
};

}  // namespace engine::sdl
