/*
 * Shows one power-up's remaining time by reading the carrier's record on each update, so the badge
 * keeps no timer of its own. ItemDetail sets the kind and the full time; OnUpdate draws them until
 * the fill runs out, then destroys the object.
 */
#include "character/PowerUpBadge.h"

#include <cmath>
#include <cstdio>

#include "character/CarryItems.h"
#include "platform/core/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"

namespace Tarnwick {

namespace {
// Short enough to sit inside the badge's ring with its seconds.
const char* ShortName(ItemType type) {
    switch (type) {
        case ItemType::Jet: return "JET";
        case ItemType::Sneaker: return "SHOE";
        case ItemType::Magnet: return "MAG";
        case ItemType::X2_Multiple: return "2X";
        case ItemType::HoverBoard: return "BOARD";
        case ItemType::MysteryBox: break;
    }
    return "?";
}
}  // namespace

void PowerUpBadge::ItemDetail(ItemType type, int duration) {
    m_Type = type;
    m_HasType = true;
    Duration = static_cast<float>(duration);
    m_Fill = 1.f;
    m_ShownSeconds = -1;
    // Draws at once instead of waiting for the next update. The carrier's timer has to be set by
    // now: with no time left, this very call destroys the badge.
    OnUpdate();
}

void PowerUpBadge::OnUpdate() {
    if (!m_HasType) return;
    const CarryItems* carrier = CarryItems::Get.Get();
    const Item* item = carrier ? carrier->Find(m_Type) : nullptr;
    const float left = item ? item->_curTime : 0.f;
    m_Fill = Duration > 0.f ? left / Duration : 0.f;
    if (fill) fill->SetFillAmount(m_Fill);
    // Rounded up, so 2.1 seconds reads as 3 and 0 appears only when the time is gone.
    const int seconds = static_cast<int>(std::ceil(left));
    if (label && seconds != m_ShownSeconds) {
        // Short enough for the string's own buffer: no allocation per change.
        char text[24];
        std::snprintf(text, sizeof text, "%s %d", ShortName(m_Type), seconds);
        label->SetText(text);
        m_ShownSeconds = seconds;
    }
    if (m_Fill <= 0.0001f) {
        m_HasType = false;
        GetWorld().Destroy(Owner());
    }
}

}  // namespace Tarnwick
