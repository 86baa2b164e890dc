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
        }
    }
    lastDigitEnable = 0;
}

void LabelNumber::SetNumber(int number) {
    if (number == lastDigitEnable) return;
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (engine::UITextLabel* label = Digits[i].Get()) {
            Utils::UpdateMeshVertexColor(*label, static_cast<int>(i) == number ? White : Clear);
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
