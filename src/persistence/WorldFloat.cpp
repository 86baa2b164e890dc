/*
 * Keeps a number between two bounds as a committed part plus a pending part, and passes changes of
 * the committed part on. Setters store the new value first and then call Push, which mirrors it
 * into the linked asset and copies it to same-named variables in the registry. Increments also
 * fill one static impact record before they raise events, so a listener that needs the data later
 * must copy it. At start the saved value is restored before the load events fire.
 */
#include "persistence/WorldFloat.h"

#include "persistence/ItemEvent.h"
#include "persistence/Storage.h"
#include "persistence/WorldFloatSO.h"
#include "platform/core/SceneObject.h"

namespace Tarnwick {

namespace {
constexpr std::string_view kFolder = "Pibbet";

// Mathf-style clamp: defined even when the bounds are crossed.
float ClampTo(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

ImpactData& WorldFloat::impact() {
    static ImpactData shared;
    return shared;
}

void WorldFloat::SetValue(float value) {
    currentValue = ClampTo(value, minValue, maxValue);
    Push();
}

void WorldFloat::SetValueAndSave(float value) {
    SetValue(value);
    SaveNow();
}

void WorldFloat::SetTrue() {
    currentValue = 1.f;
    Push();
}

void WorldFloat::SetFalse() {
    currentValue = 0.f;
    Push();
}

void WorldFloat::Increment(float value) { IncrementValue(nullptr, value, engine::Vec2(0.f)); }

// The outcome goes back through the event: success receives false when the increment was refused
// or the value already sat at the bound it was pushed towards. A caller that leaves success unset
// gets no report.
void WorldFloat::Increment(ItemEvent& itemEvent) {
    const bool result = IncrementValue(nullptr, itemEvent.number, engine::Vec2(0.f));
    if (itemEvent.success) *itemEvent.success = result;
}

void WorldFloat::IncreaseTempValue(float value) {
    if (!m_CantIncrement) tempValue += value;
}

void WorldFloat::IncreaseTempValue(const ItemEvent& itemEvent) { IncreaseTempValue(itemEvent.number); }

void WorldFloat::SaveTempValue() {
    // Folded in even while increments are refused: this commits what the
    // player was already shown.
    const float t = tempValue;
    // Cleared along with the commit, or GetValue would count the delta twice. With 95 committed,
    // 10 pending and a maximum of 100, readers saw 105 before and see 100 afterwards.
    tempValue = 0.f;
    currentValue = ClampTo(currentValue + t, minValue, maxValue);
    Push();
    SaveNow();
}

void WorldFloat::SetRefreshValue() {
    currentValue = refreshValue;
    Push();
}

void WorldFloat::RestoreValue() {
    // The current value goes in as the default, so a variable without a usable record keeps the
    // number it had.
    saveFloat.value = currentValue;
    saveFloat = Storage::Load(saveFloat, kFolder, variableName);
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

void WorldFloat::FillImpact(engine::SceneObject* attacker, float amount, engine::Vec2 direction) {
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
    record.amount = amount;
}

// Reaching a bound exactly counts as hitting it. With a maximum of 100, adding 10 to 95 stores
// 100, raises onValueChanged and then onMaxValue, and returns true, while the record's amount
// stays 10. Adding 10 again pushes 100 once more but raises nothing and returns false.
bool WorldFloat::IncrementValue(engine::SceneObject* attacker, float value, engine::Vec2 direction) {
    if (m_CantIncrement) return false;
    const float old = currentValue;
    const float sum = old + value;
    FillImpact(attacker, value, direction);
    const ImpactData& record = impact();

    if (sum <= minValue) {
        currentValue = minValue;
        Push();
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
    FillImpact(attacker, 0.f, direction);
    return impact();
}

void WorldFloat::OnStart() {
    tempValue = 0.f;
    Push();
    if (save) RestoreValue();
    if (currentValue > 0.f) onLoadConditionTrue.Invoke(currentValue);
    else onLoadConditionFalse.Invoke(currentValue);
}

// Runs before the events in IncrementValue, so listeners find the asset and the same-named
// variables already up to date.
void WorldFloat::Push() {
    if (register_()) soReference->value = currentValue;
    BroadcastValue();
}

void WorldFloat::BroadcastValue() {
    if (!broadcastValue) return;
    auto& registry = variables();
    const float value = currentValue;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        // The registry can include this variable too. InternalSet here only assigns, so a
        // receiving WorldFloat does not broadcast in turn and the loop cannot recurse.
        WorldVariable* v = registry[i].Get();
        if (v && v->Name() == variableName) v->InternalSet(value);
    }
}

void WorldFloat::SaveNow() {
    saveFloat.value = currentValue;
    // Moves the point SetRefreshValue returns to, so that it matches what is being written.
    refreshValue = currentValue;
    Storage::Save(saveFloat, kFolder, variableName);
}

}  // namespace Tarnwick
