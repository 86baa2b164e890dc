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

engine::MaterialId Lit(std::uint32_t hex);
// Glows: mostly its own colour whatever the light (lamps, windows, coins).
engine::MaterialId Glow(std::uint32_t hex, float unlit = 0.6f);

}  // namespace Tarnwick::Art
