#pragma once
// Small helpers the art builders share.

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick::Art {

// A child of `parent` at `position` (local) drawing `mesh` scaled by `size`,
// turned by `eulerDegrees`.
engine::SceneObject& Part(engine::SceneObject& parent, std::string_view name, engine::MeshId mesh,
                          engine::MaterialId material, engine::Vec3 position, engine::Vec3 size,
                          engine::Vec3 eulerDegrees = engine::Vec3(0.f));
inline engine::SceneObject& Part(engine::SceneObject& parent, std::string_view name, engine::MeshKind mesh,
                                 engine::MaterialId material, engine::Vec3 position, engine::Vec3 size,
                                 engine::Vec3 eulerDegrees = engine::Vec3(0.f)) {
    return Part(parent, name, engine::MeshOf(mesh), material, position, size, eulerDegrees);
}
// An empty child (a joint or a group).
engine::SceneObject& Group(engine::SceneObject& parent, std::string_view name, engine::Vec3 position);

// Unit shapes (as the built-in box and wedge) cut into slices along Z, for
// pieces `length` long: the world bend moves vertices, so a long piece needs
// them along its length or it stays straight while the track under it curves.
inline constexpr float kBendSliceLength = 10.f;  // world units; the chord error stays under 0.01
engine::MeshId LongBox(float length);
engine::MeshId LongWedge(float length);
// Appends a box like MeshBuilder::AddBox, in slices no longer than kBendSliceLength.
void AddLongBox(engine::MeshData& mesh, engine::Vec3 centre, engine::Vec3 size);

engine::MaterialId Lit(std::uint32_t hex);
// Glows: mostly its own colour whatever the light (lamps, windows, coins).
engine::MaterialId Glow(std::uint32_t hex, float unlit = 0.6f);

}  // namespace Tarnwick::Art
