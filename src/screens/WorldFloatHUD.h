#pragma once
// Shows one world variable on screen: as a row of full and empty icons (with
// a capacity that can grow and is saved as "Pibbet"/<discreteSaveKey>), as a
// fill bar, or as a number of at least two digits. It redraws only when the
// shown value changes.

#include <string>
#include <vector>

#include "persistence/SaveFloat.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class UIImage;
class UITextLabel;
}  // namespace engine

namespace Tarnwick {

class WorldFloat;
class WorldFloatSO;

enum class FloatHUDType { DiscreteItems = 0, Continuous = 1, Numbers = 2 };

class WorldFloatHUD : public engine::Component {
public:
    // --- Set in the scene ----------------------------------------------------
    FloatHUDType type = FloatHUDType::DiscreteItems;
    engine::Ref<WorldFloat> worldFloat;      // takes precedence over the asset
    WorldFloatSO* worldFloatSO = nullptr;
    std::string iconFull;                    // picture names
    std::string iconEmpty;
    std::vector<engine::Ref<engine::UIImage>> icons;
    int startValue = 3;                      // saved capacity of the icon row, and its fallback
    std::string discreteSaveKey;
    bool canIncrease = false;                // the capacity is used, loaded and can grow
    bool saveDiscreteManually = false;       // a grown capacity waits for SaveDiscrete
    SaveFloat saveFloat;
    engine::Ref<engine::UIImage> bar;
    float maxValue = 0.f;                    // value at which the bar is full
    engine::Ref<engine::UITextLabel> textNumbers;

    // --- Run-time state ------------------------------------------------------
    int tempStartValue = 3;        // current capacity
    float previousValue = -1.f;    // value last drawn; -1 forces a redraw

    engine::Event<> OnValueChange;  // after the number has been redrawn

    float Value() const;
    bool IsNull() const;
    void IncreaseDiscreteValue();
    void SaveDiscrete();
    void ResetTempValue();
    void IncreaseWorldFloat(int value);

protected:
    void OnEnable() override;
    void OnUpdate() override { Redraw(); }

private:
    void Redraw();
};

}  // namespace Tarnwick
