#include "screens/DisplayScore.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "screens/LabelNumber.h"
#include "run/Utils.h"

namespace Tarnwick {

void DisplayScore::OnCreate() {
    // A score set before creation (the object was inactive) already made its
    // digits; dropping them would leave them on screen under the new ones.
    if (numbersArray.empty()) numbersArray.resize(1);
    numbersArray.reserve(10);  // the most digits a 32-bit score has
}

void DisplayScore::OnStart() {
    // A row nobody has set yet still shows its zeros from the first frame.
    if (Digits.empty()) SetScore(m_Score);
}

void DisplayScore::AddDigit() {
    if (!digitTemplate) {
        engine::Log::Warning("DisplayScore ", Owner().Name(), " has no digit template");
        return;
    }
    const std::size_t index = Digits.size();
    engine::SceneObject& digit = GetWorld().Instantiate(digitTemplate, &Owner());
    digit.SetName("Digit " + std::to_string(index));
    LabelNumber* number = digit.GetComponent<LabelNumber>();
    if (!number) {
        engine::Log::Warning("DisplayScore ", Owner().Name(), ": its digit template has no LabelNumber");
        GetWorld().Destroy(digit);
        return;
    }
    // Laid out now, whether or not the row is on screen yet: showing digits
    // later only recolours them.
    number->Prepare();
    if (m_OutlineOverridden) number->OverrideOutline(m_OverrideWidth, m_OverrideColour);
    Digits.emplace_back(number);
    // Right-aligned row: the last digit at the right edge.
    const std::size_t count = Digits.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (LabelNumber* d = Digits[i].Get()) {
            if (auto* rt = d->Owner().GetComponent<engine::RectTransform>()) {
                rt->anchorMin = rt->anchorMax = engine::Vec2(1.f, 0.5f);
                rt->pivot = engine::Vec2(1.f, 0.5f);
                rt->SetAnchoredPosition({-digitSpacing * static_cast<float>(count - 1 - i), 0.f});
            }
        }
    }
}

void DisplayScore::SetScore(int score) {
    if (score < 0) score = 0;
    m_Score = score;
    int n = 1;
    for (int v = score / 10; v > 0; v /= 10) ++n;
    if (static_cast<std::size_t>(n) != numbersArray.size()) numbersArray.resize(static_cast<std::size_t>(std::max(n, 1)));
    const std::size_t wanted = static_cast<std::size_t>(std::max(MinDisplay, n));
    while (Digits.size() < wanted) {
        const std::size_t before = Digits.size();
        AddDigit();
        if (Digits.size() == before) break;  // no template: nothing more can be made
    }
    if (score == 0) {
        // Every position shows 0.
        for (auto& d : Digits) {
            if (d) d->SetNumber(0);
        }
        return;
    }
    Utils::IntToCharArray(score, numbersArray);
    std::size_t di = Digits.size();
    for (std::size_t ci = numbersArray.size(); ci > 0 && di > 0; --ci, --di) {
        if (LabelNumber* d = Digits[di - 1].Get()) d->SetNumber(Utils::CharToInt(numbersArray[ci - 1]));
    }
}

void DisplayScore::OverrideOutline(float minWidth, engine::Vec4 colour) {
    m_OutlineOverridden = true;
    m_OverrideWidth = minWidth;
    m_OverrideColour = colour;
    for (auto& d : Digits) {
        if (d) d->OverrideOutline(minWidth, colour);
    }
}

void DisplayScore::RestoreOutline() {
    m_OutlineOverridden = false;
    for (auto& d : Digits) {
        if (d) d->RestoreOutline();
    }
}

std::string DisplayScore::Shown() const {
    std::string s;
    for (const auto& d : Digits) s += d ? static_cast<char>('0' + d->Shown()) : '?';
    return s;
}

}  // namespace Tarnwick
