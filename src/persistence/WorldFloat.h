#pragma once
// A persistent, bounded, named number on a scene object. It holds the
// committed value (what is saved) and a pending delta (shown at once,
// committed or dropped later); readers see their sum. Before its first
// frame it restores the committed value from "Pibbet"/<variableName> when
// `save` is set.
//
// Every change of the committed value (except InternalSet) is pushed: into
// the shared asset when mirrored, then, when broadcasting, into every
// registered variable of the same name, unclamped and without events.

#include <string>

#include "persistence/SaveFloat.h"
#include "persistence/WorldVariable.h"
#include "platform/core/Event.h"

namespace Tarnwick {

struct ItemEvent;
class WorldFloatSO;

class WorldFloat : public WorldVariable {
public:
    // --- Set in the scene ----------------------------------------------------
    std::string variableName = "name";  // also the key of its file
    // Doubles, so whole numbers stay exact far past a float's 16,777,216.
    double currentValue = 10.0;
    double minValue = 0.0;
    double maxValue = 100.0;
    bool save = false;             // restore at start, and let Save() write
    bool broadcastValue = false;   // copy into same-named variables after each change
    bool isSharedAsset = false;    // mirror into soReference
    bool saveManually = false;     // Save() writes nothing; only the explicit saves do
    WorldFloatSO* soReference = nullptr;
    bool callDamageEffect = false;  // scene setting; nothing reads it
    float positionOffset = 1.f;     // scene setting; nothing reads it
    std::string worldEffect;        // effect name put into the impact record

    engine::Event<const ImpactData&> onMinValue;
    engine::Event<const ImpactData&> onMaxValue;
    engine::Event<const ImpactData&> onValueChanged;
    engine::Event<float> onLoadConditionTrue;
    engine::Event<float> onLoadConditionFalse;

    SaveFloat saveFloat;  // the one record saved from and loaded into

    // --- Run-time state ------------------------------------------------------
    double refreshValue = 0.0;  // the value last saved or restored
    double tempValue = 0.0;     // pending delta, never saved
    engine::Ref<engine::Collider> colliderRef;

    // The record every increment fills and every event hands out.
    static ImpactData& impact();

    bool isSaved() const { return save; }
    // "register" is a keyword: mirrored into the shared asset.
    bool register_() const { return isSharedAsset && soReference != nullptr; }
    bool cantIncrement() const { return m_CantIncrement; }

    double GetValue() const { return currentValue + tempValue; }
    bool IsTrue() const { return currentValue > 0.0; }
    void SetValue(double value);
    void SetValueAndSave(double value);
    void SetTrue();
    void SetFalse();
    void Increment(double value);
    void Increment(ItemEvent& itemEvent);
    void IncreaseTempValue(double value);
    void IncreaseTempValue(const ItemEvent& itemEvent);
    void ClearTempValue() override { tempValue = 0.0; }
    void SaveTempValue();
    void CantIncrement(bool value) { m_CantIncrement = value; }
    void SetRefreshValue();
    void UpdateRefreshValue() { refreshValue = currentValue; }
    void RestoreValue();
    void Save() override;
    void SaveManually() { SaveNow(); }
    void DeleteSavedData() override;
    void InternalSet(double newValue) override { currentValue = newValue; }
    std::string Name() const override { return variableName; }
    void Register() override;
    bool IncrementValue(engine::SceneObject* attacker, double value, engine::Vec2 direction) override;
    const ImpactData& BasicImpact(engine::SceneObject* attacker, engine::Vec2 direction);

protected:
    void OnStart() override;

private:
    friend class WorldFloatSO;
    void Push();
    void BroadcastValue();
    void SaveNow();
    void FillImpact(engine::SceneObject* attacker, double amount, engine::Vec2 direction);

    bool m_CantIncrement = false;
};

}  // namespace Tarnwick
