#include "screens/LabelNumber.h"

#include <algorithm>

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

void LabelNumber::OverrideOutline(float minWidth, engine::Vec4 colour) {
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        engine::UITextLabel* label = Digits[i].Get();
        if (!label) continue;
        // Kept only from the glyph's own look: a second override must not
        // take the first one for it.
        if (!m_Overridden) m_OwnOutline[i] = {label->outlineWidth, label->outlineColor};
        // The label's colour is left alone: it is what tells the shown glyph
        // from the hidden ones whenever the label recolours its characters.
        label->outlineWidth = std::max(m_OwnOutline[i].width, minWidth);
        label->outlineColor = colour;
    }
    m_Overridden = true;
}

void LabelNumber::RestoreOutline() {
    if (!m_Overridden) return;
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (engine::UITextLabel* label = Digits[i].Get()) {
            label->outlineWidth = m_OwnOutline[i].width;
            label->outlineColor = m_OwnOutline[i].colour;
        }
    }
    m_Overridden = false;
}

void LabelNumber::UpdateNumbers() {
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        // Elements without a child become null, which the colouring loops skip.
        Digits[i] = i < Owner().ChildCount() ? Owner().Child(i)->GetComponent<engine::UITextLabel>() : nullptr;
    }
}

}  // namespace Tarnwick
