#pragma once
// One HUD badge of a running power-up: its icon inside a ring that empties
// with the time left. Under 35 % of its time the badge blinks (first a fade
// out and back over about two seconds, then a quick pulse), and it removes
// itself, with a short sound, when the time is up. The carrier refreshes the
// same badge when the power-up is picked up again while it runs.

#include <string>

#include "persistence/ItemTypes.h"
#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class CanvasGroup;
class UIImage;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class CarryItems;
class Item;

class ItemUI : public engine::Component {
public:
    engine::Ref<engine::UIImage> fill;  // radial: the time left
    engine::Ref<engine::UIImage> Icon;
    engine::Ref<engine::UITextLabel> count;  // the hoverboards held (hoverboard only)
    engine::Ref<engine::CanvasGroup> group;
    float v = 0.f;         // the alpha the blink moves toward
    float Duration = 0.f;  // seconds, the power-up's full time
    engine::SoundEvent endSound{"PowerUpEnd", 0.6f};

    // The power-up `i` of the carrier, lasting `_dur` whole seconds, shown
    // with the picture `ui`.
    void ItemDetail(const Item& i, int _dur, const std::string& ui);
    bool ShowsType(ItemType type) const { return m_Item && m_Type == type; }
    bool IsFree() const { return !m_Item; }  // put away, waiting for the next power-up
    float Fill() const { return m_Fill; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    const Item* m_Item = nullptr;  // owned by the carrier, checked through it
    engine::Ref<CarryItems> m_Carrier;
    ItemType m_Type = ItemType::Jet;
    float m_Fill = 1.f;
};

}  // namespace Tarnwick
