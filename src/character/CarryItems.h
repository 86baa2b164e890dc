#pragma once
// The runner's timed power-ups: jetpack, super sneakers, coin magnet, the
// double-coin multiplier and the hoverboard. Starting one shows its scene
// objects, starts its timer, shows its HUD badge and switches its effect on;
// when the timer runs out the objects are hidden and the effect ends. The
// jetpack holds the sneakers and the hoverboard (hidden, timers stopped)
// while it flies and gives them back when it ends.
//
// Durations: the power-up's boost record (`boost` seconds, `increment` per
// upgrade level, at most `maxBoost`) and the upgrade level kept by the shop in
// the world variable named by UpgradeVariableName (level 0 when there is no
// such variable): 12 s at level 0 and 22 s at level 5 with the default records.

#include <array>
#include <string_view>

#include "character/Item.h"
#include "character/PowerUpFlags.h"
#include "persistence/GameData.h"
#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

class CarryItems : public engine::Component {
public:
    static engine::Ref<CarryItems> Get;
    // The power-ups on now; the carrier is the only one that switches them.
    static inline bool& _haveMagnet = PowerUpFlags::magnet;
    static inline bool& _haveJet = PowerUpFlags::jet;
    static inline bool& _haveHoverboard = PowerUpFlags::hoverboard;
    static inline bool& _haveSneaker = PowerUpFlags::sneaker;
    // The statics as a fresh process has them; for a new program session.
    static void ResetStatics() { PowerUpFlags::Reset(); }

    GameData data;  // the boost records; the five default rows when the scene gives none
    Item _HoverBoard, _Sneaker, _JetPack, _Magnet, _X2_Multiple;
    std::array<Item*, 5> _items{};  // hoverboard, sneakers, jetpack, magnet, multiplier
    engine::Template badgeTemplate;             // one HUD badge (an ItemUI at its root)
    engine::Ref<engine::SceneObject> badgeContainer;
    int itemtype = 0;  // 3 jetpack, else 1 hoverboard, else 2 sneakers; for the HUD to read
    engine::SoundEvent powerUpSound{"PowerUp", 0.8f};  // a power-up starts

    void CarryJetPack();
    void CarrySneaker();
    void CarryMagnet();
    void CarryX2_Multiple();
    void CarryHoverBoard();
    // Grants one of jetpack, sneakers, magnet and multiplier at random.
    void CarryMysteryBox();
    void AddMysteryBox() { CarryMysteryBox(); }
    // What a pickup of `type` hands over.
    void Carry(ItemType type);

    // Marks every power-up ended; the end processing runs once the run is
    // going again (after a revival).
    void DisableAllItems();
    void ResetItems();
    const ItemBoost* GetBoost(ItemType type) const { return data.FindBoost(type); }
    // Seconds a power-up of `type` lasts now; -1 when it has no boost record.
    int Duration(ItemType type) const;
    static std::string_view UpgradeVariableName(ItemType type);
    // The interface picture of a power-up ("jetpack", "magnet", ...).
    static std::string_view IconName(ItemType type);
    // The colour that picture is drawn in: the main colour of the pickup on
    // the track, so a badge names its power-up at a glance.
    static engine::Vec4 IconColour(ItemType type);
    void GenerateItem(const Item& item);

    Item* Find(ItemType type);
    const Item* Find(ItemType type) const;
    // Power-ups started this run (a restart of a running one counts again).
    int StartedCount() const { return m_Started; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    bool Begin(Item& item, int& duration);
    void HandleShortcuts();
    void RunTimers(float dt);
    void EndProcessing();
    void UpdateItemType();
    int m_Started = 0;
};

}  // namespace Tarnwick
