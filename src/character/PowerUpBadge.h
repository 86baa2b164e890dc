#pragma once
// A plain HUD badge of a running power-up: its name and the seconds left, and
// a fill of the time left. It removes itself when the time is up. The look is
// a stand-in; the carrier only needs ItemDetail and ShowsType.

#include "persistence/ItemTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class UIImage;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class PowerUpBadge : public engine::Component {
public:
    engine::Ref<engine::UIImage> fill;
    engine::Ref<engine::UITextLabel> label;
    float Duration = 0.f;  // seconds, the power-up's full time

    // Shows the power-up of `type` lasting `duration` whole seconds.
    void ItemDetail(ItemType type, int duration);
    bool ShowsType(ItemType type) const { return m_HasType && m_Type == type; }
    float Fill() const { return m_Fill; }

protected:
    void OnUpdate() override;

private:
    ItemType m_Type = ItemType::Jet;
    bool m_HasType = false;
    float m_Fill = 1.f;
    int m_ShownSeconds = -1;
};

}  // namespace Tarnwick
