/*
 * Moves one power-up between running, paused and reset, changing its timer flags and the
 * visibility of its objects together; `_curTime` is set here but not counted down.
 */
#include "character/Item.h"

#include "platform/core/SceneObject.h"

namespace Tarnwick {

std::string_view ItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::Jet: return "Jet";
        case ItemType::Sneaker: return "Sneaker";
        case ItemType::MysteryBox: return "MysteryBox";
        case ItemType::Magnet: return "Magnet";
        case ItemType::X2_Multiple: return "X2_Multiple";
        case ItemType::HoverBoard: return "HoverBoard";
    }
    return "Unknown";
}

void Item::Show(bool visible) const {
    for (const auto& object : item) {
        if (object) object->SetActive(visible);
    }
}

void Item::Do(bool v, int _time) {
    Show(v);
    IsActive = true;
    paused = false;
    isEnd = false;
    _curTime = static_cast<float>(_time);
}

// Neither branch touches `_curTime`: a pause at 3.2 seconds resumes at 3.2, and IsOn stays true
// throughout because one of the two flags is set.
void Item::Pause(bool v) {
    if (v) {
        Show(false);
        IsActive = false;
        paused = true;
    } else {
        Show(true);
        IsActive = true;
        paused = false;
    }
}

void Item::Reset() {
    _curTime = 0.f;
    IsActive = false;
    paused = false;
    isEnd = false;
    Show(false);
}

}  // namespace Tarnwick
