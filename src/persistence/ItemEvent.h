#pragma once
// The small record item events carry: a number, a text, and a flag the
// receiver may answer through (left alone when absent).

#include <string>

namespace Tarnwick {

struct ItemEvent {
    float number = 0.f;
    std::string text{};
    bool* success = nullptr;
};

}  // namespace Tarnwick
