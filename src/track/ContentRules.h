#pragma once
// How track content is classified for physics and contacts: one table, so
// the loader, the builder, the contact pass and the tools agree.
//
//   floor, platforms, bridge decks, roofs to stand on  layer Ground,   tag "Ground"
//   low and high barriers                              layer Obstacle, tag "Trap"
//   bushes                                             layer Obstacle, tag "Bush"
//   ramps (wedge collider)                             layer Obstacle, tag "Ramp"
//   standing trains                                    layer Train,    untagged
//   moving trains                                      layer Train,    tag "HitMovingTrain"
//   coins (trigger, never on the blast mask)           layer Coin
//   pickups (trigger)                                  layer Pickup
//   trigger zones                                      layer Trigger

#include <string_view>

#include "platform/core/Tags.h"

namespace Tarnwick {

enum class ContentClass { Floor, Deck, Barrier, Bush, Ramp, StandingTrain, MovingTrain, Coin, Pickup, TriggerZone };

struct ContentRule {
    ContentClass what;
    int layer;
    std::string_view tag;
    bool trigger;
};

inline constexpr ContentRule kContentRules[] = {
    {ContentClass::Floor, engine::Layers::Ground, engine::Tags::Ground, false},
    {ContentClass::Deck, engine::Layers::Ground, engine::Tags::Ground, false},
    {ContentClass::Barrier, engine::Layers::Obstacle, engine::Tags::Trap, false},
    {ContentClass::Bush, engine::Layers::Obstacle, engine::Tags::Bush, false},
    {ContentClass::Ramp, engine::Layers::Obstacle, engine::Tags::Ramp, false},
    {ContentClass::StandingTrain, engine::Layers::Train, engine::Tags::Untagged, false},
    {ContentClass::MovingTrain, engine::Layers::Train, engine::Tags::HitMovingTrain, false},
    {ContentClass::Coin, engine::Layers::Coin, engine::Tags::Untagged, true},
    {ContentClass::Pickup, engine::Layers::Pickup, engine::Tags::Untagged, true},
    {ContentClass::TriggerZone, engine::Layers::Trigger, engine::Tags::Untagged, true},
};

constexpr const ContentRule& RuleFor(ContentClass what) {
    for (const ContentRule& r : kContentRules) {
        if (r.what == what) return r;
    }
    return kContentRules[0];
}

}  // namespace Tarnwick
