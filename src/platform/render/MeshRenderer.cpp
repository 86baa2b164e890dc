/*
 * Keeps a mesh renderer registered with its world's render system for as long as it is enabled.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderSystem.h"

namespace engine {

void MeshRenderer::OnEnable() { RenderSystem::Of(GetWorld()).Add(*this); }

void MeshRenderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find(GetWorld())) rs->Remove(*this);
}

}  // namespace engine
