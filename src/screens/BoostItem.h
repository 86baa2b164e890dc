#pragma once
// One row of the upgrade shop: a power-up's upgrade level out of 5 (as pips
// and as "2/5", or "FULL"), the price of the next level and its buy button.
// A purchase pays with coins, raises the level (saved at once), pulses the
// row and plays a chime; refusals are toasts. The button shows before any
// press whether the coins are short or the row is full. The level is the world
// variable the power-up reads for its duration.

#include <array>
#include <string>
#include <vector>

#include "platform/audio/SoundEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

namespace engine {
class SceneObject;
class UIImage;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class UIButton;
class UIView;
class WorldFloat;
class WorldFloatSO;

class BoostItem : public engine::Component {
public:
    static constexpr int kMaxLevel = 5;
    // Price of the next level, by the current level.
    static constexpr std::array<float, kMaxLevel> kPrices = {500.f, 1000.f, 3000.f, 10000.f, 60000.f};

    engine::Ref<UIButton> UpgradeButton;
    WorldFloatSO* DataUpgrade = nullptr;  // the level, 0 to 5
    engine::Ref<engine::UITextLabel> labelUpgrade;
    engine::Ref<engine::UITextLabel> ButtonText;
    float cost = 500.f;

    engine::Ref<WorldFloat> coins;  // the player's coin total
    std::vector<engine::Ref<engine::UIImage>> pips;  // one per level, lit up to the level
    engine::Ref<engine::SceneObject> priceGroup;     // the coin and price, hidden when full
    engine::Ref<engine::SceneObject> pulseTarget;    // the row, pulsed after a purchase
    engine::SoundEvent purchaseSound{"PowerUp", 0.9f, 1.25f};

    void RefreshData();
    void MakePurchase();
    int Level() const;
    // Not full, and the coin total pays for the next level.
    bool Affordable() const;

private:
    engine::Tween m_Pulse;
};

// The upgrade shop view: refreshes every row each time it starts to show.
class BoostView : public engine::Component {
public:
    engine::Ref<WorldFloat> MagnetUpgrade;
    engine::Ref<WorldFloat> Score2XUpgrade;
    engine::Ref<Tarnwick::UIView> View;
    engine::Ref<engine::UITextLabel> coinsLabel;  // the coin total, kept current
    engine::Ref<WorldFloat> coins;

    void RefreshData();
    // Looks the view up (when not set) and listens to its show start.
    void Setup();

protected:
    void OnUpdate() override;

private:
    engine::Subscription m_ShowStart;
    long long m_ShownCoins = -1;
};

}  // namespace Tarnwick
