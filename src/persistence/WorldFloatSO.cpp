/*
 * Forwards reads and changes made on the asset to the WorldFloat last registered with it. Without
 * a live one, reads fall back to the mirrored `value` and the other calls do nothing.
 */
#include "persistence/WorldFloatSO.h"

#include "persistence/WorldFloat.h"

namespace Tarnwick {

namespace {
// Mathf-style clamp: defined even when the bounds are crossed.
double ClampTo(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

double WorldFloatSO::GetValue() const {
    if (WorldFloat* r = reference.Get()) return r->currentValue + r->tempValue;
    return value;
}

void WorldFloatSO::SetValue(double newValue) {
    if (WorldFloat* r = reference.Get()) {
        r->currentValue = ClampTo(newValue, r->minValue, r->maxValue);
        // Push refreshes the asset's own `value` if the variable mirrors into it, then broadcasts.
        r->Push();
    }
}

void WorldFloatSO::IncrementValue(double newValue) {
    if (WorldFloat* r = reference.Get()) r->Increment(newValue);
}

void WorldFloatSO::Save() {
    if (WorldFloat* r = reference.Get()) r->Save();
}

void WorldFloatSO::SaveManually() {
    if (WorldFloat* r = reference.Get()) r->SaveNow();
}

void WorldFloatSO::Register(WorldFloat* worldFloat) { reference = worldFloat; }

}  // namespace Tarnwick
