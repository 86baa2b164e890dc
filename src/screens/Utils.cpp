/*
 * Splits numbers into digit characters, turns such characters back into values, and recolours the
 * characters of a label.
 */
#include "screens/Utils.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/UITextLabel.h"

namespace Tarnwick::Utils {

void IntToCharArray(int value, std::vector<char>& charArray) {
    if (value <= 0) return;
    int size = 0;
    for (int v = value; v > 0; v /= 10) ++size;
    // The array only grows: with five entries, 42 fills the first two and leaves the other three
    // as they were, so callers must not take its size as the digit count.
    if (static_cast<int>(charArray.size()) < size) charArray.resize(static_cast<std::size_t>(size));
    for (int i = size - 1; i >= 0; --i) {
        charArray[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

int CharToInt(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    engine::Log::Error("Input char is not a digit from 0 to 9.");
    return 0;
}

void UpdateMeshVertexColor(engine::UITextLabel& m_TextComponent, engine::Vec4 color) {
    // The character count read next depends on a layout.
    if (!m_TextComponent.HasLayout()) m_TextComponent.ForceLayout();
    if (m_TextComponent.CharacterCount() == 0) return;
    m_TextComponent.SetVertexColors(engine::PackColor(color));
}

}  // namespace Tarnwick::Utils
