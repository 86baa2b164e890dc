#pragma once
// The render layer above the graphics API. Every frame it collects the active
// mesh renderers and particle bursts, groups them by mesh and material, and
// hands a plain draw list to the backend, which issues one instanced draw per
// group. Headless runs build the same list, so tests and benchmarks can read
// draw calls and triangles without a GPU.
//
// Coordinates: X right, Y up, Z forward (into the screen). The view matrix
// mirrors Z into the usual clip-space convention, so front faces reach the
// backend clockwise on screen.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/UIGeometry.h"

namespace engine {

class MeshRenderer;
class ParticleBurst;
class World;

struct InstanceData {
    Mat4 model{1.f};
    Vec4 tint{1.f};        // the material's colour (as drawn) times the renderer's tint
    Vec2 shade{0.f, 1.f};  // the material's unlit and fog amounts
};

// One instanced draw: `instanceCount` instances starting at `firstInstance`.
// Materials that differ only in colour, light and fog share a draw: each
// instance carries its material's colour (as drawn, swaps applied) times the
// renderer's tint, and its unlit and fog amounts; `material` stands for what
// they have in common (bend, blending, blob); its colour, unlit and fog
// amounts are not drawn.
struct DrawBatch {
    MeshId mesh = 0;
    MaterialId material = 0;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

struct RenderEnvironment {
    Vec3 lightDirection{-0.35f, -0.85f, 0.4f};  // toward which the sun shines
    Vec3 lightColor{0.72f, 0.7f, 0.65f};
    Vec3 ambient{0.42f, 0.45f, 0.52f};
    Vec3 skyTop{0.33f, 0.62f, 0.95f};
    Vec3 fogColor{0.78f, 0.88f, 0.98f};  // also the sky at the horizon
    float fogStart = 350.f;  // world units from the camera
    float fogEnd = 1400.f;
};

struct ViewData {
    Mat4 view{1.f};
    Mat4 projection{1.f};
    Mat4 viewProjection{1.f};
    Vec3 cameraPosition{0.f};
    Vec3 cameraForward{0.f, 0.f, 1.f};
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.5f;
    float farClip = 2500.f;
    int width = 1, height = 1;  // drawable pixels
};

struct DrawList {
    ViewData view;
    RenderEnvironment environment;
    BendParameters bend;
    // Opaque first, nearest first (by their instances' distance ahead of the
    // camera, instances in a batch likewise), so hidden pixels fail the depth
    // test before shading; then transparent ones.
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    // The interface, drawn after the scene over everything, in screen pixels.
    UIGeometry ui;
};

struct RenderStats {
    int drawCalls = 0;           // instanced draws of the last list (the sky adds one in the window)
    std::size_t triangles = 0;   // over all instances
    std::size_t instances = 0;
    std::size_t culled = 0;      // renderers skipped as behind the camera or beyond the far plane
    int uiDrawCalls = 0;         // batches of the interface pass (one when anything shows)
    std::size_t uiVertices = 0;
};

class RenderSystem {
public:
    // The world's render system, made on first use.
    static RenderSystem& Of(World& world);
    static RenderSystem* Find(World& world);

    RenderEnvironment environment;
    Vec4 clearColor{0.78f, 0.88f, 0.98f, 1.f};

    // Builds this frame's list from the live camera (the main camera's pose and
    // lens) for a drawable of width x height pixels.
    const DrawList& BuildDrawList(int width, int height);
    const DrawList& LastDrawList() const { return m_List; }
    const RenderStats& Stats() const { return m_Stats; }
    std::size_t RendererCount() const;

    // The view of the main camera; without one, of the live virtual camera of
    // the current world; without either, from the origin looking down +Z.
    static ViewData ComputeView(int width, int height);

    // Registration, done by the components themselves.
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(ParticleBurst& burst);
    void Remove(ParticleBurst& burst);

private:
    struct Group {
        MeshId mesh;
        MaterialId material;
        bool transparent;
        std::vector<InstanceData> instances;
        std::vector<float> ahead;  // per instance: distance ahead of the camera
        std::vector<std::uint32_t> order;  // instances nearest first
        float nearest = 0.f;
    };
    void BuildInterface();  // the interface pass of the current World, after the scene
    Group& GroupFor(MeshId mesh, MaterialId material);
    std::size_t GroupIndexFor(MeshId mesh, MaterialId material);
    // The first material met with the same bend, blending and blob as `material`.
    MaterialId ShadingOf(MaterialId material);
    float MeshRadius(MeshId mesh);

    std::vector<MeshRenderer*> m_Renderers;  // null slots are reused
    std::vector<std::size_t> m_FreeSlots;
    std::vector<ParticleBurst*> m_Bursts;
    std::vector<Group> m_Groups;
    std::unordered_map<std::uint64_t, std::size_t> m_GroupIndex;
    std::vector<MaterialId> m_Shading;  // by material id; 0 not yet looked up (id 0 is its own)
    std::vector<std::size_t> m_Order;
    std::vector<float> m_MeshRadius;
    DrawList m_List;
    RenderStats m_Stats;
    World* m_World = nullptr;  // the owner, whose interface the pass draws
};

}  // namespace engine
