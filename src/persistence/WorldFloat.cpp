/*
 * Changes a variable's committed value, spreads it to the shared asset and to same-named
 * variables, and stores it through Storage. Setters and increments alter currentValue and then
 * call Push; writing the file is a separate step that goes through SaveNow. Increments also fill
 * one impact record, shared by all instances, and raise events after the new value is in place.
 * OnStart must run before the value is relied on, because it drops the pending delta and may
 * replace the scene's value with the saved one.
 */
#include "persistence/WorldFloat.h"

#include <cstdio>

#include "persistence/ItemEvent.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Tarnwick {

namespace {
constexpr std::string_view kFolder = "Pibbet";

// Mathf-style clamp: defined even when the bounds are crossed.
double ClampTo(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Whole numbers in full, others in ten digits: "1000000000", "1e+30".
std::string Shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}
}  // namespace

// One record serves every WorldFloat, so the next increment or BasicImpact overwrites it. A
// listener that keeps the data, or increments something itself, should copy what it needs first.
ImpactData& WorldFloat::impact() {
    static ImpactData shared;
    return shared;
}

void WorldFloat::SetValue(double value) {
    currentValue = ClampTo(value, minValue, maxValue);
    Push();
}

void WorldFloat::SetValueAndSave(double value) {
    SetValue(value);
    SaveNow();
}

void WorldFloat::SetTrue() {
    currentValue = 1.0;
    Push();
}

void WorldFloat::SetFalse() {
    currentValue = 0.0;
    Push();
}

void WorldFloat::Increment(double value) { IncrementValue(nullptr, value, engine::Vec2(0.f)); }

void WorldFloat::Increment(ItemEvent& itemEvent) {
    const bool result = IncrementValue(nullptr, itemEvent.number, engine::Vec2(0.f));
    // The flag reports IncrementValue's result: false when increments are refused or the value
    // already sat at the bound it was pushed towards.
    if (itemEvent.success) *itemEvent.success = result;
}

void WorldFloat::IncreaseTempValue(double value) {
    if (!m_CantIncrement) tempValue += value;
}

void WorldFloat::IncreaseTempValue(const ItemEvent& itemEvent) { IncreaseTempValue(itemEvent.number); }

void WorldFloat::SaveTempValue() {
    // Folded in even while increments are refused: this commits what the
    // player was already shown.
    const double t = tempValue;
    tempValue = 0.0;
    // Only here does the pending part meet the bounds: 95 committed plus 10 pending with a maximum
    // of 100 saves 100. No events are raised.
    currentValue = ClampTo(currentValue + t, minValue, maxValue);
    Push();
    SaveNow();
}

void WorldFloat::SetRefreshValue() {
    currentValue = refreshValue;
    Push();
}

void WorldFloat::RestoreValue() {
    // The current value goes in as the default, so a missing or unusable file leaves the variable
    // as the scene set it.
    saveFloat.value = currentValue;
    saveFloat = Storage::Load(saveFloat, kFolder, variableName);
    // A file holds whatever was put in it; a value past the variable's bounds
    // would reach every reader (and the int each counter is shown as).
    const double stored = saveFloat.value;
    if (stored < minValue || stored > maxValue) {
        saveFloat.value = ClampTo(stored, minValue, maxValue);
        engine::Log::Warning("Record ", Storage::Describe(kFolder, variableName), " holds ", Shown(stored),
                             ", outside ", Shown(minValue), " to ", Shown(maxValue),
                             "; using ", Shown(saveFloat.value));
    }
    currentValue = saveFloat.value;
    refreshValue = saveFloat.value;
    Push();
}

void WorldFloat::Save() {
    if (save && !saveManually) SaveNow();
}

void WorldFloat::DeleteSavedData() { Storage::Delete(kFolder, variableName); }

void WorldFloat::Register() {
    if (register_()) soReference->Register(this);
}

void WorldFloat::FillImpact(engine::SceneObject* attacker, double amount, engine::Vec2 direction) {
    // The engine has no 2D colliders, so the lookup finds nothing; the field
    // stays for listeners that read it.
    ImpactData& record = impact();
    record.effectName = worldEffect;
    record.target = &Owner();
    record.targetCollider = colliderRef;
    const engine::Vec3 p = Owner().Position();
    record.position = engine::Vec2(p.x, p.y);
    record.attacker = attacker;
    record.direction = direction;
    // The amount asked for, not the amount applied: adding 10 to 95 with a maximum of 100 still
    // records 10.
    record.amount = static_cast<float>(amount);
}

bool WorldFloat::IncrementValue(engine::SceneObject* attacker, double value, engine::Vec2 direction) {
    if (m_CantIncrement) return false;
    const double old = currentValue;
    const double sum = old + value;
    FillImpact(attacker, value, direction);
    const ImpactData& record = impact();

    // Reaching a bound exactly counts as hitting it: 5 minus 5 with a minimum of 0 raises
    // onValueChanged and then onMinValue.
    if (sum <= minValue) {
        currentValue = minValue;
        Push();
        // Already at the bound, so a repeat raises no event. The assignment above still matters,
        // as InternalSet can have left the value below the minimum.
        if (old <= minValue) return false;
        onValueChanged.Invoke(record);
        onMinValue.Invoke(record);
        return true;
    }
    if (sum >= maxValue) {
        currentValue = maxValue;
        Push();
        if (old >= maxValue) return false;
        onValueChanged.Invoke(record);
        onMaxValue.Invoke(record);
        return true;
    }
    currentValue = sum;
    Push();
    onValueChanged.Invoke(record);
    return true;
}

const ImpactData& WorldFloat::BasicImpact(engine::SceneObject* attacker, engine::Vec2 direction) {
    FillImpact(attacker, 0.0, direction);
    return impact();
}

void WorldFloat::OnStart() {
    tempValue = 0.0;
    // Publishes the scene's value first, for variables that are not saved; RestoreValue pushes
    // again with the loaded one. The load events come last so that they report the restored value.
    Push();
    if (save) RestoreValue();
    if (currentValue > 0.0) onLoadConditionTrue.Invoke(static_cast<float>(currentValue));
    else onLoadConditionFalse.Invoke(static_cast<float>(currentValue));
}

void WorldFloat::Push() {
    if (register_()) soReference->value = currentValue;
    BroadcastValue();
}

void WorldFloat::BroadcastValue() {
    if (!broadcastValue) return;
    auto& registry = variables();
    const double value = currentValue;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        // An entry can be null, hence the check. InternalSet here only assigns, so two
        // broadcasting variables of one name do not set each other off in a loop.
        WorldVariable* v = registry[i].Get();
        if (v && v->Name() == variableName) v->InternalSet(value);
    }
}

void WorldFloat::SaveNow() {
    saveFloat.value = currentValue;
    // Keeps refreshValue in step with the file, so SetRefreshValue returns to this save. The
    // pending delta is in neither.
    refreshValue = currentValue;
    Storage::Save(saveFloat, kFolder, variableName);
}

}  // namespace Tarnwick
