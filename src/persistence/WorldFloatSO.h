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
    double value = 0.0;
    engine::Ref<WorldFloat> reference;  // not saved with the asset

    bool IsLinked() const { return static_cast<bool>(reference); }

    double GetValue() const;
    void SetValue(double newValue);
    void IncrementValue(double newValue);
    void Save();
    void SaveManually();
    void SetWorldValue(double newValue) { value = newValue; }
    void Register(WorldFloat* worldFloat);
};

}  // namespace Tarnwick
