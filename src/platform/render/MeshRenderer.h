#pragma once
// Draws one mesh with one material at its object's transform. Renderers of
// the same mesh and material are drawn together in one instanced call.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshId meshId, MaterialId materialId) : mesh(meshId), material(materialId) {}
    MeshRenderer(MeshKind kind, MaterialId materialId) : mesh(MeshOf(kind)), material(materialId) {}

    MeshId mesh = MeshOf(MeshKind::Box);
    MaterialId material = 0;
    Vec4 tint{1.f};  // multiplies the material colour for this object only (flashes, fades)
    // Extra transform applied under the object's own (a visual offset that
    // does not move the object, e.g. a box sitting on the object's origin).
    Mat4 localMatrix{1.f};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::size_t m_Slot = static_cast<std::size_t>(-1);
    // The draw group found last time, kept while mesh and material stay the same.
    std::size_t m_Group = static_cast<std::size_t>(-1);
    MeshId m_GroupMesh = 0;
    MaterialId m_GroupMaterial = 0;
};

}  // namespace engine
