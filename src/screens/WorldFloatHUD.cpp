/*
 * Feeds one world value into the icons, the fill bar or the number label, and holds the capacity
 * that caps increases of that value. Every update reads the value again and compares it with
 * previousValue before touching a widget. Enabling loads any growable capacity before the first
 * draw; later capacity changes reset previousValue so the next update shows them.
 */
#include "screens/WorldFloatHUD.h"

#include <cmath>
#include <limits>

#include "persistence/Storage.h"
#include "persistence/WorldFloat.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"

namespace Tarnwick {

namespace {
constexpr std::string_view kFolder = "Pibbet";

// Truncation toward zero that saturates instead of overflowing.
int TruncateToInt(double v) {
    // Casting NaN or an out-of-range double to int is undefined, so both are settled before the
    // cast: 3.9 gives 3, 1e12 gives the int maximum.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A float for the bar and the redraw check, saturating rather than
// overflowing (a double past a float's range has no float).
float ToFloat(double v) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // fmax ignores a NaN operand, so without this check NaN would come out as the lowest float.
    if (std::isnan(v)) return 0.f;
    return static_cast<float>(std::fmin(std::fmax(v, -kLargest), kLargest));
}
}  // namespace

float WorldFloatHUD::Value() const {
    if (const WorldFloat* w = worldFloat.Get()) return ToFloat(w->currentValue + w->tempValue);
    if (worldFloatSO) return ToFloat(worldFloatSO->GetValue());
    return 0.f;
}

bool WorldFloatHUD::IsNull() const { return !worldFloat && !worldFloatSO; }

void WorldFloatHUD::IncreaseDiscreteValue() {
    ++tempStartValue;
    // The value itself has not changed, so without this the new icon would stay hidden.
    previousValue = -1.f;
    if (!saveDiscreteManually) SaveDiscrete();
}

void WorldFloatHUD::SaveDiscrete() {
    saveFloat.value = tempStartValue;
    Storage::Save(saveFloat, kFolder, discreteSaveKey);
}

void WorldFloatHUD::ResetTempValue() {
    if (!saveDiscreteManually) return;
    tempStartValue = startValue;
    previousValue = -1.f;
}

void WorldFloatHUD::IncreaseWorldFloat(int value) {
    // An increase that would pass the capacity is refused whole, not clipped: at 2 of 3, adding 1
    // works and adding 2 does nothing.
    if (Value() + static_cast<float>(value) > static_cast<float>(tempStartValue)) return;
    if (WorldFloat* w = worldFloat.Get()) {
        w->Increment(value);
    } else if (worldFloatSO) {
        worldFloatSO->IncrementValue(value);
    }
}

void WorldFloatHUD::OnEnable() {
    if (canIncrease) {
        saveFloat.value = startValue;
        saveFloat = Storage::Load(saveFloat, kFolder, discreteSaveKey);
        startValue = TruncateToInt(saveFloat.value);
        tempStartValue = startValue;
    }
    previousValue = -1.f;
    Redraw();
}

void WorldFloatHUD::Redraw() {
    if (IsNull()) return;
    const float v = Value();
    // Value() never returns NaN, which would differ from itself and redraw every frame.
    if (previousValue == v) return;
    previousValue = v;

    switch (type) {
        case FloatHUDType::DiscreteItems: {
            const int n = TruncateToInt(v);
            for (std::size_t i = 0; i < icons.size(); ++i) {
                engine::UIImage* icon = icons[i].Get();
                if (!icon) continue;
                const int index = static_cast<int>(i);
                // With capacity 4, value 2 and five icons, the first two are full, the next two
                // empty and the last hidden.
                if (!canIncrease || index < tempStartValue) {
                    icon->sprite = index + 1 > n ? iconEmpty : iconFull;
                    if (!icon->Owner().ActiveSelf()) icon->Owner().SetActive(true);
                } else {
                    icon->Owner().SetActive(false);
                }
            }
            break;
        }
        case FloatHUDType::Continuous:
            if (engine::UIImage* b = bar.Get()) b->SetFillAmount(v / maxValue);
            break;
        case FloatHUDType::Numbers:
            if (engine::UITextLabel* label = textNumbers.Get()) {
                const float shown = std::isnan(v) ? 0.f : std::fmin(std::fmax(v, 0.f), std::numeric_limits<float>::max());
                const int k = TruncateToInt(shown);
                // Pads to two digits: 7.9 shows "07", and a negative value, raised to 0 above,
                // shows "00".
                label->SetText((k <= 9 ? "0" : "") + std::to_string(k));
                OnValueChange.Invoke();
            }
            break;
    }
}

}  // namespace Tarnwick
