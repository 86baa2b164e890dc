#pragma once
// HUD digits: a non-negative integer shown as a row of digit objects, at
// least MinDisplay of them, right-aligned (the last one holds the units).
// Digit objects are made from the digit template as the number grows and are
// never removed; each one switches only when its digit changes.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace Tarnwick {

class LabelNumber;

class DisplayScore : public engine::Component {
public:
    int MinDisplay = 5;
    std::vector<engine::Ref<LabelNumber>> Digits;
    engine::Template digitTemplate;  // builds one LabelNumber object (ten glyph labels)
    std::vector<char> numbersArray;
    float digitSpacing = 34.f;  // canvas units from one digit's centre to the next

    void SetScore(int score);
    int Score() const { return m_Score; }
    // The digits on screen now, left to right ("00007"), for tests and logs.
    std::string Shown() const;
    // An outline over the digits' own (LabelNumber::OverrideOutline), for the
    // digits there are and every one the row makes later, until restored.
    void OverrideOutline(float minWidth, engine::Vec4 colour);
    void RestoreOutline();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void AddDigit();
    int m_Score = 0;
    bool m_OutlineOverridden = false;
    float m_OverrideWidth = 0.f;
    engine::Vec4 m_OverrideColour{0.f};
};

}  // namespace Tarnwick
