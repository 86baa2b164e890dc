#include "character/ItemUI.h"

#include <string>

#include "character/CarryItems.h"
#include "persistence/GameData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"

namespace Tarnwick {

void ItemUI::OnStart() {
    if (!group) group = Owner().GetComponentInChildren<engine::CanvasGroup>(true);
}

void ItemUI::ItemDetail(const Item& i, int _dur, const std::string& ui) {
    m_Item = &i;
    m_Carrier = CarryItems::Get;
    m_Type = i.type;
    Duration = static_cast<float>(_dur);
    m_Fill = 1.f;
    if (Icon) {
        Icon->sprite = ui;
        Icon->color = CarryItems::IconColour(i.type);
    }
    if (count) {
        // Only a hoverboard shows how many are held, and only when some are.
        const bool board = i.type == ItemType::HoverBoard && GameData::SkateBoard > 0;
        count->Owner().SetActive(board);
        if (board) count->SetText(std::to_string(GameData::SkateBoard));
    }
    if (fill) fill->SetFillAmount(1.f);
    if (group) group->alpha = 1.f;
}

void ItemUI::OnUpdate() {
    if (!m_Item) return;
    // The record belongs to the carrier: once the carrier is gone, so is the time.
    const float left = m_Carrier ? m_Item->_curTime : 0.f;
    m_Fill = Duration > 0.f ? left / Duration : 0.f;
    if (fill) fill->SetFillAmount(m_Fill);
    if (group) {
        if (m_Fill < 0.35f) {
            if (group->alpha == v) v = v < 0.98f ? 1.f : 0.8f;
            const float step = engine::Time::DeltaTime();
            const float d = v - group->alpha;
            group->alpha = d > step ? group->alpha + step : (d < -step ? group->alpha - step : v);
        } else {
            group->alpha = 1.f;
        }
    }
    if (m_Fill <= 0.0001f) {
        engine::Log::Write(engine::LogLevel::Info, "Play Sound Item End");
        endSound.Play();
        // Put away, not destroyed: the carrier shows it again for the next
        // power-up, so starting one builds nothing once the slot exists.
        m_Item = nullptr;
        Owner().SetActive(false);
    }
}

}  // namespace Tarnwick
