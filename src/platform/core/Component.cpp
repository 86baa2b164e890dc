/*
 * Passes a component's enable switch and routine requests to its owner's World, which does the
 * activation and runs the routines.
 */
#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine {

Component::~Component() = default;

World& Component::GetWorld() const { return m_Owner->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // The flag is already stored, so a change made while detached or under an inactive owner is
    // kept without a World call.
    if (!m_Owner || !m_Owner->ActiveInHierarchy() || IsDestroying()) return;
    if (enabled && !m_Live) {
        GetWorld().ActivateComponent(*this);
    } else if (!enabled && m_Live) {
        GetWorld().DeactivateComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!m_Live) {
        // Same as common engines: an inactive component cannot run routines.
        return 0;
    }
    return GetWorld().Routines().Launch(std::move(routine), this, true);
}

RoutineId Component::StartTask(Routine routine) {
    // A disabled component passes here, unlike in StartRoutine, so the owner is checked before
    // GetWorld dereferences it.
    if (IsDestroying() || !m_Owner) return 0;
    return GetWorld().Routines().Launch(std::move(routine), this, false);
}

void Component::StopRoutine(RoutineId id) { GetWorld().StopRoutine(id); }

void Component::StopAllRoutines() { GetWorld().Routines().StopOwnedBy(this, false); }

}  // namespace engine
