#pragma once
// The record a world variable (and a HUD's capacity) is saved as:
// {"value":<float>}.

#include "platform/core/JsonRecordFwd.h"

namespace Tarnwick {

struct SaveFloat {
    float value = 0.f;

    SaveFloat() = default;
    explicit SaveFloat(float v) : value(v) {}
};

}  // namespace Tarnwick

PIBBET_JSON_DECLARE(Tarnwick::SaveFloat);
