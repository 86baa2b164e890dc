#include "screens/BoostItem.h"

#include <cmath>
#include <cstdio>

#include "persistence/WorldFloat.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "screens/ToastManager.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"

namespace Tarnwick {

namespace {
// A float as its plain text: 500, 60000, 2.5.
std::string FloatText(float v) {
    char text[32];
    // The highest price, 60000, stays plain; %g would switch to exponent form from 1000000 on.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
}  // namespace

int BoostItem::Level() const {
    return DataUpgrade ? static_cast<int>(DataUpgrade->GetValue()) : 0;
}

void BoostItem::RefreshData() {
    const float level = DataUpgrade ? DataUpgrade->GetValue() : 0.f;
    for (int l = 0; l < kMaxLevel; ++l) {
        if (level == static_cast<float>(l)) cost = kPrices[static_cast<std::size_t>(l)];
    }
    const bool full = level > static_cast<float>(kMaxLevel - 1);
    if (ButtonText) ButtonText->SetText(full ? "MAX" : FloatText(cost));
    if (priceGroup) priceGroup->SetActive(!full);
    if (labelUpgrade) labelUpgrade->SetText(full ? std::string("FULL") : FloatText(level) + "/" + std::to_string(kMaxLevel));
    for (std::size_t i = 0; i < pips.size(); ++i) {
        if (pips[i]) pips[i]->color = static_cast<float>(i) < level ? UIKit::Palette::Orange : engine::Vec4(1.f, 1.f, 1.f, 0.22f);
    }
    // A full row stays selectable: its press says "Max Upgrade". Short
    // funds show on the button before it is pressed.
    if (UpgradeButton) {
        const float have = coins ? coins->GetValue() : 0.f;
        const UIKit::Offer offer = full ? UIKit::Offer::Complete : have < cost ? UIKit::Offer::Short : UIKit::Offer::Affordable;
        UIKit::ShowOffer(*UpgradeButton, offer, ButtonText.Get());
    }
}

bool BoostItem::Affordable() const {
    const float level = DataUpgrade ? DataUpgrade->GetValue() : 0.f;
    return level <= static_cast<float>(kMaxLevel - 1) && coins && coins->GetValue() >= cost;
}

void BoostItem::MakePurchase() {
    RefreshData();
    const float level = DataUpgrade ? DataUpgrade->GetValue() : 0.f;
    if (!DataUpgrade || level < 0.f || level > static_cast<float>(kMaxLevel - 1)) {
        ToastManager::Show("Max Upgrade");
        return;
    }
    const float have = coins ? coins->GetValue() : 0.f;
    // Exactly the price is enough, as it is in the skin shop.
    if (have < cost) {
        ToastManager::Show("Not Enough Coins");
        return;
    }
    coins->SetValueAndSave(have - cost);
    DataUpgrade->SetValue(level + 1.f);
    DataUpgrade->SaveManually();
    RefreshData();
    purchaseSound.Play();
    if (pulseTarget) {
        // A pulse cut short ends where it began, so pulses never add up.
        if (m_Pulse) m_Pulse.Kill(true);
        m_Pulse = engine::Tweens::PunchScale(*pulseTarget, engine::Vec3(0.08f), 0.35f, 6, 0.6f).SetRealTime();
    }
}

void BoostView::Setup() {
    if (!View) View = Owner().GetComponent<Tarnwick::UIView>();
    if (View) {
        // The handler checks a Ref, so a show event that arrives after this component is gone does
        // nothing.
        m_ShowStart = View->OnShowStartEvent.Subscribe([self = engine::Ref<BoostView>(this)] {
            if (self) self->RefreshData();
        });
    }
}

void BoostView::OnUpdate() {
    if (!coins) return;
    const auto shown = static_cast<long long>(coins->GetValue());
    if (shown == m_ShownCoins) return;
    m_ShownCoins = shown;
    if (coinsLabel) coinsLabel->SetText(std::to_string(shown));
    // What the player can pay for changes with the total (a purchase, a reward).
    RefreshData();
}

void BoostView::RefreshData() {
    std::vector<BoostItem*> rows;
    Owner().GetComponentsInChildren(rows);
    BoostItem* firstAffordable = nullptr;
    for (BoostItem* row : rows) {
        row->RefreshData();
        if (!firstAffordable && row->Affordable()) firstAffordable = row;
    }
    // Opened on the first row the player can pay for, else on the first row.
    if (View && !rows.empty()) {
        BoostItem* first = firstAffordable ? firstAffordable : rows.front();
        if (first->UpgradeButton) View->SetSelectedObject = &first->UpgradeButton->Owner();
    }
}

}  // namespace Tarnwick
