#include "screens/LabelNumber.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UITextLabel.h"
#include "run/Utils.h"

namespace Tarnwick {

void LabelNumber::OnCreate() { Prepare(); }

void LabelNumber::Prepare() {
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (engine::UITextLabel* label = Digits[i].Get()) {
            label->color = i == 0 ? White : Clear;
            Utils::UpdateMeshVertexColor(*label, i == 0 ? White : Clear);
            // Hidden glyphs are switched off besides, so the interface's walks
            // (every hit test and every drawing) pass over them.
            label->Owner().SetActive(i == 0);
        }
    }
    lastDigitEnable = 0;
}

void LabelNumber::SetNumber(int number) {
    if (number == lastDigitEnable) return;
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (engine::UITextLabel* label = Digits[i].Get()) {
            const bool shown = static_cast<int>(i) == number;
            Utils::UpdateMeshVertexColor(*label, shown ? White : Clear);
            // Only the glyphs that change switch: the other eight are off already.
            if (static_cast<int>(i) == lastDigitEnable || shown) label->Owner().SetActive(shown);
        }
    }
    lastDigitEnable = number;
}

void LabelNumber::UpdateNumbers() {
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        Digits[i] = i < Owner().ChildCount() ? Owner().Child(i)->GetComponent<engine::UITextLabel>() : nullptr;
    }
}

}  // namespace Tarnwick
