#pragma once
// A shared data asset mirroring one world variable, for screens that have no
// link to its scene object. It lives outside the scenes; `value` is what the
// linked variable last pushed and is never written to a file. "Linked"
// means the variable that registered itself is still alive.

#include "platform/core/Ref.h"

namespace Tarnwick {

class WorldFloat;

class WorldFloatSO {
public:
    float value = 0.f;
    engine::Ref<WorldFloat> reference;  // not saved with the asset

    bool IsLinked() const { return static_cast<bool>(reference); }

    float GetValue() const;
    void SetValue(float newValue);
    void IncrementValue(float newValue);
    void Save();
    void SaveManually();
    void SetWorldValue(float newValue) { value = newValue; }
    void Register(WorldFloat* worldFloat);
};

}  // namespace Tarnwick
