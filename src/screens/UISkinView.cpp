/*
 * Keeps the player's skin inventory in step with the catalogue and drives browsing, buying and
 * selecting. Setup builds the catalogue from the skin holder's children; each show start then
 * loads the stored list, reconciles it and refreshes the labels. An index means the same skin in
 * the holder, the catalogue and the list, so reconciling has to come before anything reads the
 * list by index. Browsing changes only a temporary offset on the selection value, while buying and
 * selecting save the index and the record.
 */
#include "screens/UISkinView.h"

#include <algorithm>

#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Application.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UITextLabel.h"
#include "run/GameController.h"
#include "screens/SkinData.h"
#include "screens/SkinSelect.h"
#include "screens/ToastManager.h"
#include "uikit/UIButton.h"
#include "uikit/UIKit.h"
#include "uikit/UIView.h"


namespace Tarnwick {

void UISkinView::OnCreate() {
    if (!UIView) UIView = Owner().GetComponent<Tarnwick::UIView>();
    if (!SkinSelect) SkinSelect = Tarnwick::SkinSelect::Get;
}

void UISkinView::Setup() {
    if (!UIView) UIView = Owner().GetComponent<Tarnwick::UIView>();
    if (!SkinSelect) SkinSelect = Tarnwick::SkinSelect::Get;
    // Taken once here for the right arrow and the page label; Browse asks the holder for its
    // current count instead.
    if (SkinSelect) skinsCount = SkinSelect->SkinCount();
    CreateDefaultData();
    if (UIView) {
        m_ShowStart = UIView->OnShowStartEvent.Subscribe([self = engine::Ref<UISkinView>(this)] {
            if (self) self->OnShowStart();
        });
    }
}

void UISkinView::OnDisable() { EndBrowsing(); }

// The offset is dropped before RefreshSkin, so the skin is refreshed without it. Closing and
// disabling both come here, and a second pass just sets the same state again.
void UISkinView::EndBrowsing() {
    if (SkinSelect && SkinSelect->currentCharacterWF) SkinSelect->currentCharacterWF->ClearTempValue();
    if (SkinSelect) SkinSelect->RefreshSkin();
    if (turntable) turntable->SetSpinning(false);
}

void UISkinView::CreateDefaultData() {
    defaultSkinInventory.clear();
    // Leaves m_CatalogueMade false. LoadSkinData then does nothing, where an empty catalogue would
    // make it erase every stored entry.
    if (!SkinSelect) return;
    std::vector<SkinData*> found;
    SkinSelect->Owner().GetComponentsInChildren(found, true);
    for (const SkinData* data : found) defaultSkinInventory.emplace_back(data->Name, data->Owned, data->Cost);
    m_CatalogueMade = true;
}

void UISkinView::OnShowStart() {
    // Must come before RefreshUI, which reads the list by the displayed index.
    LoadSkinData();
    if (turntable) turntable->SetSpinning(true);
    RefreshUI();
}

// Brings the stored list in line in stages: add new skins, drop unknown and repeated ones, sort
// into catalogue order, then restore prices and starting skins. Only then is the selection turned
// back into an index.
void UISkinView::LoadSkinData() {
    if (!m_CatalogueMade) return;
    skinsData = Storage::Load(skinsData, kFolder, kKey);
    std::vector<SkinInventory>& list = skinsData.shopList;
    // The selection by name, before the list is brought in line with the
    // catalogue: the record's own, or (older files) the name the saved index
    // had in the list as it was stored.
    std::string selectedName = skinsData.selected;
    if (const int saved = SkinSelect ? SkinSelect->SavedIndex() : -1;
        selectedName.empty() && saved >= 0 && saved < static_cast<int>(list.size()))
        selectedName = list[static_cast<std::size_t>(saved)].name;
    const auto byName = [&list](const std::string& name) {
        return std::find_if(list.begin(), list.end(), [&](const SkinInventory& e) { return e.name == name; });
    };
    bool changed = false;
    for (const SkinInventory& entry : defaultSkinInventory) {
        if (byName(entry.name) == list.end()) {
            // A new skin joins with the catalogue's own owned flag and price; its place is settled
            // by the reordering below.
            list.push_back(entry);
            changed = true;
        }
    }
    // Counted after the additions, so a difference in size further down can only come from
    // removals.
    const std::size_t before = list.size();
    std::erase_if(list, [this](const SkinInventory& e) {
        return std::none_of(defaultSkinInventory.begin(), defaultSkinInventory.end(),
                            [&](const SkinInventory& c) { return c.name == e.name; });
    });
    // A file naming one skin twice: the first entry stands.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Runs from the back, so an erase does not shift entries still to be checked. In A, B, A,
        // A the last two go and A, B remains.
        for (std::size_t j = list.size(); j-- > i + 1;) {
            if (list[j].name == list[i].name) list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
    if (list.size() != before) changed = true;
    // The slots before i are already settled, so the search starts at i and swaps the right entry
    // in. For the catalogue A, B, C a list C, A, B becomes A, C, B and then A, B, C.
    for (std::size_t i = 0; i < defaultSkinInventory.size() && i < list.size(); ++i) {
        if (list[i].name == defaultSkinInventory[i].name) continue;
        auto it = std::find_if(list.begin() + static_cast<std::ptrdiff_t>(i), list.end(),
                               [&](const SkinInventory& e) { return e.name == defaultSkinInventory[i].name; });
        if (it != list.end()) std::swap(list[i], *it);
        changed = true;
    }
    // Skins every player owns from the start stay owned whatever the file
    // says, so no file can leave a player with nothing to wear.
    bool mended = false;
    // Works by index, which is valid only now that both lists have the same order.
    for (std::size_t i = 0; i < defaultSkinInventory.size() && i < list.size(); ++i) {
        if (defaultSkinInventory[i].owned && !list[i].owned) list[i].owned = mended = true;
        if (list[i].cost != defaultSkinInventory[i].cost) {
            list[i].cost = defaultSkinInventory[i].cost;
            mended = true;
        }
    }
    // Prices and owned flags do not move entries, so the saved index still fits and writing the
    // list is enough. Any other change may have shifted the selected skin.
    if (!changed) {
        if (mended) SaveList();
        return;
    }
    if (SkinSelect && SkinSelect->currentCharacterWF) {
        const auto kept = byName(selectedName);
        // A selected skin that moved from place 2 to place 1 gets index 1; one that has left the
        // catalogue gives 0.
        const int index = kept == list.end() ? 0 : static_cast<int>(kept - list.begin());
        if (kept == list.end() && !selectedName.empty())
            engine::Log::Info("Skin '", selectedName.substr(0, 40), "' is no longer in the catalogue; the first skin is selected");
        // Saved before SaveList, which finds the selected name through the saved index.
        SkinSelect->currentCharacterWF->SetValueAndSave(index);
        SkinSelect->RefreshSkin();
    }
    SaveList();
}

void UISkinView::SaveList() {
    if (SkinSelect) skinsData.selected = SkinSelect->SkinName(SkinSelect->SavedIndex());
    Storage::Save(skinsData, kFolder, kKey);
}

int UISkinView::Displayed() const { return SkinSelect ? SkinSelect->DisplayedIndex() : 0; }

void UISkinView::RefreshUI() {
    const int i = Displayed();
    if (LabelCoins && coinsWorlFloat) LabelCoins->SetText(std::to_string(static_cast<long long>(coinsWorlFloat->GetValue())));
    // There is no wrapping round: the first skin hides the left arrow and the last hides the
    // right. A single skin hides both.
    if (LeftButton) LeftButton->SetActive(i != 0);
    if (RightButton) RightButton->SetActive(i != skinsCount - 1);
    // Nothing to describe yet, for example before the list is loaded. Coins and arrows are already
    // up to date by then.
    if (i < 0 || i >= static_cast<int>(skinsData.shopList.size())) return;
    const SkinInventory& entry = skinsData.shopList[static_cast<std::size_t>(i)];
    // Compares with the saved index, so a skin that is merely being browsed does not count as
    // selected.
    const bool selected = SkinSelect && SkinSelect->SavedIndex() == i;
    // The button says what its press does: done with the skin worn now,
    // select an owned one, or its price (in soft red while the coins fall short).
    UIKit::Offer offer = UIKit::Offer::Affordable;
    if (entry.owned) {
        if (CoinImage) CoinImage->SetActive(false);
        if (LabelData) LabelData->SetText(selected ? "Done" : "Select");
        if (selected) offer = UIKit::Offer::Complete;
    } else {
        if (CoinImage) CoinImage->SetActive(true);
        if (LabelData) LabelData->SetText(std::to_string(entry.cost));
        // Without a coin total the player counts as having none. Coins equal to the price are
        // enough.
        const float coins = coinsWorlFloat ? coinsWorlFloat->GetValue() : 0.f;
        if (coins < static_cast<float>(entry.cost)) offer = UIKit::Offer::Short;
    }
    if (SelectButton) UIKit::ShowOffer(*SelectButton, offer, LabelData.Get());
    if (LabelName) LabelName->SetText(entry.name);
    if (LabelState) LabelState->SetText(selected ? "SELECTED" : (entry.owned ? "OWNED" : "LOCKED"));
    if (LabelPage) LabelPage->SetText(std::to_string(i + 1) + " / " + std::to_string(skinsCount));
}

// Moves the offset and leaves the saved index alone: with skin 2 selected, one step right shows
// skin 3 while 2 stays selected. Steps past either end are ignored.
void UISkinView::Browse(int step) {
    if (!SkinSelect || !SkinSelect->currentCharacterWF) return;
    const int n = Displayed() + step;
    if (n < 0 || n >= SkinSelect->SkinCount()) return;
    SkinSelect->currentCharacterWF->IncreaseTempValue(static_cast<float>(step));
    SkinSelect->RefreshSkin();
    RefreshUI();
}

void UISkinView::OnClickLeftSkin() { Browse(-1); }
void UISkinView::OnClickRightSkin() { Browse(1); }

// An owned skin is selected and the view closes; a locked one is bought, selected and left on
// show, so the player sees the button change.
void UISkinView::OnClickSelect() {
    const int i = Displayed();
    if (i < 0 || i >= static_cast<int>(skinsData.shopList.size()) || !SkinSelect || !SkinSelect->currentCharacterWF) return;
    SkinInventory& entry = skinsData.shopList[static_cast<std::size_t>(i)];
    WorldFloat& selected = *SkinSelect->currentCharacterWF;
    if (entry.owned) {
        selected.SetValueAndSave(static_cast<float>(i));
        selected.ClearTempValue();
        SkinSelect->RefreshSkin();
        SaveList();  // the record names the selection too
        OnClickClose();
        return;
    }
    const double coins = coinsWorlFloat ? coinsWorlFloat->GetValue() : 0.0;
    if (coins < static_cast<double>(entry.cost)) {
        ToastManager::Show("Need more coins");
        return;
    }
    coinsWorlFloat->SetValueAndSave(coins - static_cast<double>(entry.cost));
    entry.owned = true;
    // The temporary value is the browse offset: clearing it first and then
    // saving the index keeps the display on the skin just bought.
    selected.ClearTempValue();
    selected.SetValueAndSave(static_cast<float>(i));
    // Comes after the index is saved, so the record holds both the new owned flag and the new
    // selection.
    SaveList();
    RefreshUI();
    engine::Analytics::LogEvent("Purchase Character", {{"Skin", entry.name}});
}

// In development builds, a long press unlocks a locked skin without touching the coins or the
// selection. A second long press then selects it, and unlike OnClickSelect the view stays open.
void UISkinView::OnLongClickSelect() {
    if (!engine::Application::IsDevelopmentBuild()) return;
    const int i = Displayed();
    if (i < 0 || i >= static_cast<int>(skinsData.shopList.size()) || !SkinSelect || !SkinSelect->currentCharacterWF) return;
    SkinInventory& entry = skinsData.shopList[static_cast<std::size_t>(i)];
    if (entry.owned) {
        SkinSelect->currentCharacterWF->ClearTempValue();
        SkinSelect->currentCharacterWF->SetValueAndSave(static_cast<float>(i));
        SkinSelect->RefreshSkin();
        SaveList();
        RefreshUI();
        return;
    }
    ToastManager::Show("Test Purchase");
    entry.owned = true;
    SaveList();
    RefreshUI();
}

void UISkinView::OnClickClose() {
    // Tested because calling an empty std::function throws.
    if (closeView) closeView();
    if (GameController::Get) GameController::Get->SetMenuCamera();
    EndBrowsing();
    SaveList();
}

void SkinBrowseInput::OnEndDrag(const engine::PointerEventData& e) {
    const engine::Vec2 d = e.position - e.pressPosition;
    // Needs enough sideways travel, at least as much as up or down. At the default of 60, a drag
    // of (-80, 30) counts, (50, 10) is too short and (-80, 90) is too steep.
    if (!view || std::abs(d.x) < minSwipe || std::abs(d.x) < std::abs(d.y)) return;
    // Swiping to the left brings in the next skin from the right.
    if (d.x < 0.f) view->OnClickRightSkin();
    else view->OnClickLeftSkin();
}

// Up and down do nothing here, and the ends of the list are handled by Browse.
void SkinBrowseInput::OnMove(engine::MoveDirection direction) {
    if (!view) return;
    if (direction == engine::MoveDirection::Left) view->OnClickLeftSkin();
    if (direction == engine::MoveDirection::Right) view->OnClickRightSkin();
}

}  // namespace Tarnwick
