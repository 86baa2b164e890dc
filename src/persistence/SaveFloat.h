#pragma once
// The record a world variable (and a HUD's capacity) is saved as:
// {"value":<number>}. Held as a double, so every whole number a counter
// may reach (up to 1e9) reads back exactly; the name stays for the files.

#include "platform/core/JsonRecordFwd.h"

namespace Tarnwick {

struct SaveFloat {
    double value = 0.0;

    SaveFloat() = default;
    explicit SaveFloat(double v) : value(v) {}
};

}  // namespace Tarnwick

PIBBET_JSON_DECLARE(Tarnwick::SaveFloat);
