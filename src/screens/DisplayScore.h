#pragma once
// HUD digits: shows a non-negative integer with at least `MinDisplay` digits.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class UITextLabel;
}

namespace Tarnwick {

class DisplayScore : public engine::Component {
public:
    int MinDisplay = 5;
    engine::Ref<engine::UITextLabel> label;  // where the digits are shown; may be empty

    void SetScore(int score);
    int Score() const { return m_Score; }
    const std::string& Digits() const { return m_Digits; }

private:
    int m_Score = 0;
    std::string m_Digits;
};

}  // namespace Tarnwick
