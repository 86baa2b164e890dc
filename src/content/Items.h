#pragma once
// A power-up pickup on the track. The runner's touch takes it (once): the
// pickup hides, the power-up carrier starts what it grants, and OnPickedUp
// tells anyone else. A mystery box grants one of the four timed power-ups
// (jetpack, sneakers, magnet, multiplier) at random, chosen by the carrier;
// a hoverboard pickup grants the hoverboard.

#include "persistence/ItemTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/pool/Pool.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Tarnwick {

class Items;

struct PickupEvent {
    ItemType picked;  // the pickup's own kind
    Items& item;
};

class Items : public engine::Component, public engine::PoolListener {
public:
    // Raised after the pickup is hidden and the carrier has been told.
    static engine::Event<const PickupEvent&> OnPickedUp;

    engine::Ref<engine::SceneObject> Rays;  // not used
    ItemType _type = ItemType::Magnet;
    bool eat = false;

    // Takes the pickup as if the runner touched it.
    void PickUp();
    // Its segment was parked: ready to be taken again when it comes back.
    void OnDespawn() override { eat = false; }

protected:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Tarnwick
