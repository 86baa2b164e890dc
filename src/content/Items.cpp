/*
 * Handles the taking of a pickup, by the player's touch or by a direct call, through the single
 * path in PickUp.
 */
#include "content/Items.h"

#include "character/CarryItems.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "run/GameController.h"
#include "track/ContentRules.h"

namespace Tarnwick {

engine::Event<const PickupEvent&> Items::OnPickedUp;

void Items::OnCreate() { Owner().SetLayer(RuleFor(ContentClass::Pickup).layer); }

void Items::OnTriggerEnter(engine::Collider& other) {
    if (other.Owner().CompareTag(engine::Tags::Player)) PickUp();
}

void Items::PickUp() {
    if (eat) return;
    // Set before the carrier and the listeners run, so a repeated call returns early until
    // OnDespawn clears it.
    eat = true;
    Owner().SetActive(false);
    if (GameController* game = GameController::Get.Get()) ++game->PickupsGameplay;
    if (CarryItems::Get) CarryItems::Get->Carry(_type);
    OnPickedUp.Invoke(PickupEvent{_type, *this});
}

}  // namespace Tarnwick
