#pragma once
// Helpers of the number displays.

#include <vector>

#include "platform/core/Math.h"

namespace engine {
class UITextLabel;
}

namespace Tarnwick::Utils {

// Writes the decimal digits of value (> 0) into charArray, growing it when too
// short; 0 leaves it unchanged (callers show 0 themselves).
void IntToCharArray(int value, std::vector<char>& charArray);
// '0'..'9' to 0..9. Anything else logs "Input char is not a digit from 0 to 9."
// as an error and gives 0.
int CharToInt(char c);
// Recolours the visible characters of a laid-out label; a label without
// characters keeps its text colour.
void UpdateMeshVertexColor(engine::UITextLabel& m_TextComponent, engine::Vec4 color);

}  // namespace Tarnwick::Utils
