#pragma once
// One timed power-up of the carrier: the scene objects shown while it runs,
// its kind and its timer. A plain record owned by CarryItems.

#include <string_view>
#include <vector>

#include "persistence/ItemTypes.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

std::string_view ItemTypeName(ItemType type);

class Item {
public:
    std::vector<engine::Ref<engine::SceneObject>> item;  // shown while the power-up runs
    ItemType type = ItemType::Jet;
    bool isEnd = false;     // just ended; cleared by the carrier's end processing
    bool IsActive = false;  // the timer runs
    float _curTime = 0.f;   // seconds left
    bool paused = false;    // held by Pause(true): hidden, timer stopped, time kept

    // Shows (v true) or hides the objects and starts the timer at `_time`
    // whole seconds.
    void Do(bool v, int _time);
    // Pause(true) hides the objects and stops the timer, keeping the time
    // left; Pause(false) shows them and lets the timer run on.
    void Pause(bool v);
    // Timer 0, stopped, objects hidden.
    void Reset();
    // Running or held by a pause: the power-up is still the player's.
    bool IsOn() const { return IsActive || paused; }
    void Show(bool visible) const;
    std::string_view ToString() const { return ItemTypeName(type); }
};

}  // namespace Tarnwick
