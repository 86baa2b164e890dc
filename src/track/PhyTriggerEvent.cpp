/*
 * Runs the configured callback when a Player-tagged collider enters; an unset callback is skipped.
 */
#include "track/PhyTriggerEvent.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace Tarnwick {

void PhyTriggerEvent::OnTriggerEnter(engine::Collider& other) {
    if (other.Owner().CompareTag(engine::Tags::Player) && onTriggerEvent) onTriggerEvent();
}

}  // namespace Tarnwick
