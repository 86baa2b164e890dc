/*
 * Fills the draw list's interface geometry from the world's UI system and counts its batches and
 * vertices.
 */
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UISystem.h"

namespace engine {

void RenderSystem::BuildInterface() {
    World* world = m_World ? m_World : World::CurrentOrNull();
    UISystem* ui = world ? UISystem::Find(*world) : nullptr;
    if (!ui) {
        // The list outlives the frame, so earlier geometry would stay in it.
        m_List.ui.Clear();
        return;
    }
    ui->BuildGeometry(m_List.ui);
    m_Stats.uiDrawCalls = static_cast<int>(m_List.ui.batches.size());
    m_Stats.uiVertices = m_List.ui.vertices.size();
}

}  // namespace engine
