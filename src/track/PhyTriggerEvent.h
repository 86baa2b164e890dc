#pragma once
// Relays the runner's touch of a trigger zone to a scene-configured callback
// (a zone ahead of oncoming trains switches them to auto-pilot, say).

#include <functional>

#include "platform/core/Component.h"

namespace engine {
class Collider;
}

namespace Tarnwick {

class PhyTriggerEvent : public engine::Component {
public:
    std::function<void()> onTriggerEvent;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Tarnwick
