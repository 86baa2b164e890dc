/*
 * Builds triangle geometry and keeps it in a process-wide list indexed by mesh id. The builders
 * append to whatever the mesh already holds, several of them through a few flat-face helpers, and
 * supply normals, uvs and indices themselves. The registry fills itself on first use with one mesh
 * per MeshKind in enum order, then grows as Register adds more. Nothing removes an entry, so ids
 * and the references Get returns stay valid.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace engine {

// Starts from the first vertex rather than from zero, so a mesh lying away from the origin does
// not get the origin pulled into its box. An empty mesh gives a zero box.
void MeshData::Bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) {
        min = max = Vec3(0.f);
        return;
    }
    min = max = vertices.front().position;
    for (const Vertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

namespace MeshBuilder {
namespace {
constexpr float kPi = 3.14159265358979f;

// Index the next vertex will get. Callers read it before pushing, so their indices are right even
// when the mesh already holds other pieces.
std::uint32_t Base(const MeshData& mesh) { return static_cast<std::uint32_t>(mesh.vertices.size()); }

// A flat quad through four corners in turn (uv 00, 10, 11, 01), facing n.
void AddCorners(MeshData& mesh, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
    const std::uint32_t b = Base(mesh);
    mesh.vertices.push_back({p0, n, {0.f, 0.f}});
    mesh.vertices.push_back({p1, n, {1.f, 0.f}});
    mesh.vertices.push_back({p2, n, {1.f, 1.f}});
    mesh.vertices.push_back({p3, n, {0.f, 1.f}});
    mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A flat quad c-u-v, c+u-v, c+u+v, c-u+v; with u x v = n it faces n.
void AddFace(MeshData& mesh, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    AddCorners(mesh, c - u - v, c + u - v, c + u + v, c - u + v, n);
}

// The normal follows the winding: a, b, c must run counter-clockwise seen from outside, and must
// not lie on one line, or there is no direction to normalize.
void AddTriangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const std::uint32_t i = Base(mesh);
    mesh.vertices.push_back({a, n, {0.f, 0.f}});
    mesh.vertices.push_back({b, n, {1.f, 0.f}});
    mesh.vertices.push_back({c, n, {0.f, 1.f}});
    mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
}
}  // namespace

// Faces share no vertices, because each corner needs a different normal per face: 6 x 4 = 24
// vertices and 36 indices. In each call u x v must point along n, or the quad is wound inside out;
// the signs of the half extents are chosen for that.
void AddBox(MeshData& mesh, Vec3 c, Vec3 size) {
    const Vec3 h = size * 0.5f;
    AddFace(mesh, c + Vec3(h.x, 0, 0), {0, 0, -h.z}, {0, h.y, 0}, {1, 0, 0});
    AddFace(mesh, c - Vec3(h.x, 0, 0), {0, 0, h.z}, {0, h.y, 0}, {-1, 0, 0});
    AddFace(mesh, c + Vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, -h.z}, {0, 1, 0});
    AddFace(mesh, c - Vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0});
    AddFace(mesh, c + Vec3(0, 0, h.z), {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    AddFace(mesh, c - Vec3(0, 0, h.z), {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
}

// Adds four side quads per slice and two end caps, so 3 slices give 14 quads. A slice count below
// 1 is treated as 1, which also keeps the step division valid. The last cut is taken from the
// box's far face directly, not from summed steps, so rounding cannot move the end.
void AddSlicedBox(MeshData& mesh, Vec3 c, Vec3 size, int slices) {
    slices = std::max(slices, 1);
    const Vec3 h = size * 0.5f;
    const float x0 = c.x - h.x, x1 = c.x + h.x, y0 = c.y - h.y, y1 = c.y + h.y;
    const float start = c.z - h.z, step = size.z / static_cast<float>(slices);
    // Every cut is worked out once, so neighbouring slices meet on the same
    // bits and no hairline opens between them.
    const auto cut = [&](int i) { return i == slices ? c.z + h.z : start + step * static_cast<float>(i); };
    for (int i = 0; i < slices; ++i) {
        const float z0 = cut(i), z1 = cut(i + 1);
        AddCorners(mesh, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {1, 0, 0});
        AddCorners(mesh, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0});
        AddCorners(mesh, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {0, 1, 0});
        AddCorners(mesh, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
    }
    const float front = cut(slices), back = cut(0);
    AddCorners(mesh, {x0, y0, front}, {x1, y0, front}, {x1, y1, front}, {x0, y1, front}, {0, 0, 1});
    AddCorners(mesh, {x1, y0, back}, {x0, y0, back}, {x0, y1, back}, {x1, y1, back}, {0, 0, -1});
}

void AddWedge(MeshData& mesh, Vec3 c, Vec3 size) {
    const Vec3 h = size * 0.5f;
    // Corners: bottom at y = -h, the high edge at +Z.
    const Vec3 bl0 = c + Vec3(-h.x, -h.y, -h.z), br0 = c + Vec3(h.x, -h.y, -h.z);
    const Vec3 bl1 = c + Vec3(-h.x, -h.y, h.z), br1 = c + Vec3(h.x, -h.y, h.z);
    const Vec3 tl1 = c + Vec3(-h.x, h.y, h.z), tr1 = c + Vec3(h.x, h.y, h.z);
    AddFace(mesh, c - Vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0});
    AddFace(mesh, c + Vec3(0, 0, h.z), {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    // Slope from the low edge at -Z up to the high edge at +Z.
    const std::uint32_t b = Base(mesh);
    // For a unit wedge this is (0, 1, -1) normalized: up and back toward the low edge. There is no
    // quad at -Z, since the height there is zero.
    const Vec3 n = glm::normalize(glm::cross(tl1 - bl0, br0 - bl0));
    mesh.vertices.push_back({bl0, n, {0, 0}});
    mesh.vertices.push_back({br0, n, {1, 0}});
    mesh.vertices.push_back({tr1, n, {1, 1}});
    mesh.vertices.push_back({tl1, n, {0, 1}});
    // The four corners above run clockwise seen from outside, so the indices take them in reverse
    // order; the usual 0, 1, 2 would face into the solid.
    mesh.indices.insert(mesh.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    AddTriangle(mesh, bl0, bl1, tl1);
    AddTriangle(mesh, br0, tr1, br1);
}

void AddQuad(MeshData& mesh, Vec3 c, Vec2 s) {
    AddFace(mesh, c, {s.x * 0.5f, 0, 0}, {0, 0, -s.y * 0.5f}, {0, 1, 0});
}

// Angles start at +Z and turn toward +X. Each facet has its own vertices and one normal at its
// middle angle, which keeps it flat: with 12 sides the first spans 0 to 30 degrees and faces 15.
// With its two cap triangles a facet adds 10 vertices.
void AddCylinder(MeshData& mesh, Vec3 c, float r, float height, int sides) {
    sides = std::max(sides, 3);
    const float hy = height * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0 = c + Vec3(std::sin(a0) * r, 0, std::cos(a0) * r);
        const Vec3 p1 = c + Vec3(std::sin(a1) * r, 0, std::cos(a1) * r);
        const float am = (a0 + a1) * 0.5f;
        const Vec3 n(std::sin(am), 0, std::cos(am));
        const std::uint32_t b = Base(mesh);
        mesh.vertices.push_back({p0 - Vec3(0, hy, 0), n, {0, 0}});
        mesh.vertices.push_back({p1 - Vec3(0, hy, 0), n, {1, 0}});
        mesh.vertices.push_back({p1 + Vec3(0, hy, 0), n, {1, 1}});
        mesh.vertices.push_back({p0 + Vec3(0, hy, 0), n, {0, 1}});
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        AddTriangle(mesh, c + Vec3(0, hy, 0), p0 + Vec3(0, hy, 0), p1 + Vec3(0, hy, 0));
        // The bottom triangle swaps p0 and p1 so that it winds, and its computed normal points,
        // downward.
        AddTriangle(mesh, c - Vec3(0, hy, 0), p1 - Vec3(0, hy, 0), p0 - Vec3(0, hy, 0));
    }
}

namespace {
// A sphere whose two hemispheres are pushed apart by `stretch` (the capsule's
// straight part); the equator ring is doubled so the band gets its own quads.
void AddRoundBody(MeshData& mesh, Vec3 c, float r, float stretch, int rings, int sectors) {
    // Raised to 2 first, then rounded down to even: 7 becomes 6 and 1 becomes 2.
    rings = std::max(rings, 2) & ~1;  // even, so the equator is a ring
    sectors = std::max(sectors, 3);
    const std::uint32_t b = Base(mesh);
    int rows = 0;
    auto addRow = [&](int ring, float shift) {
        const float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings);  // 0 at the top
        const float y = std::cos(phi), s = std::sin(phi);
        // One vertex more than there are sectors: the first and last share a position, but u is 0
        // on one and 1 on the other, so the texture does not run backwards across the seam.
        for (int sec = 0; sec <= sectors; ++sec) {
            const float th = 2.f * kPi * static_cast<float>(sec) / static_cast<float>(sectors);
            const Vec3 n(s * std::sin(th), y, s * std::cos(th));
            mesh.vertices.push_back({c + n * r + Vec3(0, shift, 0), n,
                                     {static_cast<float>(sec) / static_cast<float>(sectors),
                                      1.f - static_cast<float>(ring) / static_cast<float>(rings)}});
        }
        ++rows;
    };
    // The upper half includes the equator. With a stretch the lower half repeats it, shifted down,
    // and the two copies form the straight band; without one the repeat is skipped, as it would
    // only add empty quads. 8 rings give 9 rows for a sphere and 10 for a capsule.
    for (int ring = 0; ring <= rings / 2; ++ring) addRow(ring, 0.5f * stretch);
    for (int ring = stretch > 0.f ? rings / 2 : rings / 2 + 1; ring <= rings; ++ring) addRow(ring, -0.5f * stretch);
    const auto row = static_cast<std::uint32_t>(sectors + 1);
    // Joins each row to the one below. At the poles a row shrinks to a point, so one triangle of
    // each quad there has practically no area.
    for (int i = 0; i + 1 < rows; ++i) {
        for (int sec = 0; sec < sectors; ++sec) {
            const std::uint32_t a = b + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(sec);
            const std::uint32_t d = a + row;
            mesh.indices.insert(mesh.indices.end(), {a, d, d + 1, a, d + 1, a + 1});
        }
    }
}
}  // namespace

void AddSphere(MeshData& mesh, Vec3 c, float r, int rings, int sectors) {
    AddRoundBody(mesh, c, r, 0.f, rings, sectors);
}

// The height includes both round ends: radius 0.5 and height 2 leave a straight part of 1. A
// height under the diameter gives a plain sphere, taller than asked.
void AddCapsule(MeshData& mesh, Vec3 c, float r, float height, int rings, int sectors) {
    AddRoundBody(mesh, c, r, std::max(height - 2.f * r, 0.f), rings, sectors);
}

MeshData Shape(MeshKind kind) {
    MeshData m;
    switch (kind) {
        case MeshKind::Box: AddBox(m, Vec3(0.f), Vec3(1.f)); break;
        case MeshKind::Cylinder: AddCylinder(m, Vec3(0.f), 0.5f, 1.f, 12); break;
        case MeshKind::Capsule: AddCapsule(m, Vec3(0.f), 0.5f, 2.f, 8, 12); break;
        case MeshKind::Wedge: AddWedge(m, Vec3(0.f), Vec3(1.f)); break;
        case MeshKind::Quad: AddQuad(m, Vec3(0.f), Vec2(1.f)); break;
        case MeshKind::Sphere: AddSphere(m, Vec3(0.f), 0.5f, 8, 12); break;
        case MeshKind::Count: break;
    }
    return m;
}
}  // namespace MeshBuilder

namespace Meshes {
namespace {
struct Entry {
    std::string name;
    std::unique_ptr<MeshData> mesh;  // stable address: callers keep references
};
// The loop order makes each built-in's id equal its MeshKind value, which MeshOf relies on.
// Built-ins have empty names, so they are reached by id and not by name.
std::vector<Entry>& Registry() {
    static std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        for (MeshId id = 0; id < static_cast<MeshId>(MeshKind::Count); ++id) {
            e.push_back({{}, std::make_unique<MeshData>(MeshBuilder::Shape(static_cast<MeshKind>(id)))});
        }
        return e;
    }();
    return entries;
}
}  // namespace

const MeshData& Get(MeshId id) {
    auto& reg = Registry();
    if (id >= reg.size()) {
        // One flag serves every unknown id, so only the first is logged.
        static bool logged = false;
        if (!logged) Log::Warning("Unknown mesh id ", id, "; drawing a box instead");
        logged = true;
        return *reg.front().mesh;
    }
    return *reg[id].mesh;
}

MeshId Register(MeshData mesh, std::string_view name) {
    auto& reg = Registry();
    // Only names are compared. Unnamed meshes are appended each time, so the same geometry
    // registered twice gets two ids.
    if (!name.empty()) {
        for (std::size_t i = 0; i < reg.size(); ++i) {
            if (reg[i].name == name) return static_cast<MeshId>(i);
        }
    }
    reg.push_back({std::string(name), std::make_unique<MeshData>(std::move(mesh))});
    return static_cast<MeshId>(reg.size() - 1);
}

MeshId Find(std::string_view name, MeshId fallback) {
    const auto& reg = Registry();
    for (std::size_t i = 0; i < reg.size(); ++i) {
        // Without the empty check, an empty name would match the first built-in and return the box
        // instead of the fallback.
        if (!name.empty() && reg[i].name == name) return static_cast<MeshId>(i);
    }
    return fallback;
}

std::size_t Count() { return Registry().size(); }
}  // namespace Meshes

}  // namespace engine
