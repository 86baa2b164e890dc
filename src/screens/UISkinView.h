#pragma once
// The skins view: browse the skins one at a time (buttons, swipes, the
// arrows of keys, pad and remote), buy the one on show with coins, select an
// owned one. The inventory ("Pibbet"/"Skins") is reloaded and reconciled
// with the catalogue each time the view starts to show: it then holds
// exactly the catalogue's names in catalogue order, keeping the owned flags
// of the entries it already had. Prices always come from the catalogue: the
// file's "cost" is written for people reading it and ignored on load, so no
// edited save can set what a skin costs. The record also names the selected
// skin, so a catalogue that gains, loses or reorders skins keeps the
// player's selection (when that skin still exists) instead of resetting it.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/JsonRecordFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIEvents.h"

namespace engine {
class SceneObject;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class SkinSelect;
class UIButton;
class Turntable;
class UIView;
class WorldFloat;

struct SkinInventory {
    std::string name;
    int cost = 0;
    bool owned = false;

    SkinInventory() = default;
    SkinInventory(std::string n, bool o, int c) : name(std::move(n)), cost(c), owned(o) {}
    bool operator==(const SkinInventory&) const = default;
};

struct SaveData {
    std::vector<SkinInventory> shopList;
    std::string selected;  // name of the selected skin; empty in older files
};

class UISkinView : public engine::Component {
public:
    static constexpr const char* kFolder = "Pibbet";
    static constexpr const char* kKey = "Skins";

    engine::Ref<Tarnwick::SkinSelect> SkinSelect;
    engine::Ref<engine::UITextLabel> LabelData;  // the price, "Select", or "Done" on the skin worn now
    engine::Ref<UIButton> SelectButton;          // shows whether the coins pay the price
    engine::Ref<engine::SceneObject> CoinImage;
    engine::Ref<WorldFloat> coinsWorlFloat;
    SaveData skinsData;  // the default when nothing is stored
    engine::Ref<Tarnwick::UIView> UIView;
    int skinsCount = 0;
    engine::Ref<engine::SceneObject> LeftButton, RightButton;
    std::vector<SkinInventory> defaultSkinInventory;

    // Also shown: the skin's name, whether it is selected or owned, and
    // where it stands in the list.
    engine::Ref<engine::UITextLabel> LabelName;
    engine::Ref<engine::UITextLabel> LabelState;
    engine::Ref<engine::UITextLabel> LabelPage;
    engine::Ref<engine::UITextLabel> LabelCoins;  // the coin total
    engine::Ref<Turntable> turntable;
    // Back to the main menu (the UI manager's routing); set by the scene.
    std::function<void()> closeView;

    void OnClickLeftSkin();
    void OnClickRightSkin();
    void OnClickSelect();
    void OnLongClickSelect();
    void OnClickClose();
    void LoadSkinData();
    void CreateDefaultData();
    void SaveList();
    void OnShowStart();
    void RefreshUI();
    // Once the scene is wired (the holder's skins exist): builds the
    // catalogue and listens to the view's show start.
    void Setup();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    // The browse offset dropped (the display returns to the selected skin),
    // the turntable stopped: however the view is left.
    void EndBrowsing();
    engine::Subscription m_ShowStart;
    void Browse(int step);
    int Displayed() const;
    bool m_CatalogueMade = false;
};

// Browses the skins view by a horizontal swipe anywhere on it, and by the
// left and right arrows (keys, pad, remote) while its control is selected.
class SkinBrowseInput : public engine::Component, public engine::UIEventHandler {
public:
    engine::Ref<UISkinView> view;
    float minSwipe = 60.f;  // screen pixels

    void OnBeginDrag(const engine::PointerEventData&) override {}
    void OnEndDrag(const engine::PointerEventData& e) override;
    void OnMove(engine::MoveDirection direction) override;
};

}  // namespace Tarnwick

PIBBET_JSON_DECLARE(Tarnwick::SkinInventory);
PIBBET_JSON_DECLARE(Tarnwick::SaveData);
