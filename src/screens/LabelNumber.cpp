#include "screens/LabelNumber.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UITextLabel.h"
#include "run/Utils.h"

namespace Tarnwick {

void LabelNumber::OnCreate() { Prepare(); }

void LabelNumber::Prepare() {
    // Every glyph keeps a white label colour, so whatever repaints the labels
    // (high contrast, and putting the colours back) never shows or hides one;
    // a hidden glyph is switched off, so the interface's walks pass over it,
    // and its vertices are clear besides.
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (engine::UITextLabel* label = Digits[i].Get()) {
            label->color = White;
            Utils::UpdateMeshVertexColor(*label, i == 0 ? White : Clear);
            label->Owner().SetActive(i == 0);
        }
    }
    lastDigitEnable = 0;
}

void LabelNumber::SetNumber(int number) {
    if (number == lastDigitEnable) return;
    auto show = [this](int digit, bool on) {
        if (digit < 0 || static_cast<std::size_t>(digit) >= Digits.size()) return;
        engine::UITextLabel* label = Digits[static_cast<std::size_t>(digit)].Get();
        if (!label) return;
        Utils::UpdateMeshVertexColor(*label, on ? White : Clear);
        label->Owner().SetActive(on);
    };
    show(lastDigitEnable, false);
    show(number, true);
    lastDigitEnable = number;
}

void LabelNumber::UpdateNumbers() {
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        Digits[i] = i < Owner().ChildCount() ? Owner().Child(i)->GetComponent<engine::UITextLabel>() : nullptr;
    }
}

}  // namespace Tarnwick
