#pragma once
// Geometry the renderer can draw. Meshes are registered once and never change
// afterwards, so a backend may upload each one the first time it meets its id.
// The built-in shapes are unit sized and centred (a box spans -0.5..0.5 on
// every axis); objects size them with their transform's scale.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

using MeshId = std::uint32_t;

// The built-in shapes; their ids are their values.
enum class MeshKind : MeshId {
    Box = 0,   // unit cube
    Cylinder,  // radius 0.5, height 1, axis +Y, 12 flat facets
    Capsule,   // radius 0.5, total height 2 (end to end), axis +Y
    Wedge,     // unit box cut diagonally: zero height at local -Z rising to full at +Z
    Quad,      // 1x1 in the XZ plane facing +Y (ground pieces, shadows)
    Sphere,    // radius 0.5, low poly
    Count
};

inline MeshId MeshOf(MeshKind kind) { return static_cast<MeshId>(kind); }

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;  // 0..1 across a face; the blob shadow fades by it
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise from outside

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Smallest box around the vertices.
    void Bounds(Vec3& min, Vec3& max) const;
};

// Shape builders (also used to append pieces into one custom mesh).
namespace MeshBuilder {
// Adds an axis-aligned box with flat faces, centred on `centre`.
void AddBox(MeshData& mesh, Vec3 centre, Vec3 size);
// Adds a box whose four long sides are cut into `slices` equal lengths along
// Z, so a bend applied per vertex can curve it; only its two ends are capped.
// Slabs side by side would do the same, but the software renderer sets up
// every cap between them that faces the camera, hidden inside the solid or not.
void AddSlicedBox(MeshData& mesh, Vec3 centre, Vec3 size, int slices);
// Adds a Y-axis prism with `sides` flat facets and caps.
void AddCylinder(MeshData& mesh, Vec3 centre, float radius, float height, int sides);
// Adds a wedge: zero height at -Z rising to full height at +Z (a ramp climbed going forward).
void AddWedge(MeshData& mesh, Vec3 centre, Vec3 size);
void AddQuad(MeshData& mesh, Vec3 centre, Vec2 sizeXZ);
void AddSphere(MeshData& mesh, Vec3 centre, float radius, int rings, int sectors);
void AddCapsule(MeshData& mesh, Vec3 centre, float radius, float height, int rings, int sectors);
MeshData Shape(MeshKind kind);
}  // namespace MeshBuilder

// Process-wide registry: the built-in shapes plus meshes made in code.
namespace Meshes {
const MeshData& Get(MeshId id);  // an unknown id gives the box (and one log line)
// Registers a new mesh and returns its id. A non-empty name that was already
// registered returns the earlier id and leaves that mesh unchanged.
MeshId Register(MeshData mesh, std::string_view name = {});
// The id registered under `name`, or `fallback`.
MeshId Find(std::string_view name, MeshId fallback = MeshOf(MeshKind::Box));
std::size_t Count();
}  // namespace Meshes

}  // namespace engine
