#include "screens/DisplayScore.h"

#include <algorithm>

#include "platform/ui/UITextLabel.h"

namespace Tarnwick {

void DisplayScore::SetScore(int score) {
    if (score < 0) score = 0;
    m_Score = score;
    // Built in place: the digit string keeps its capacity, so showing a new
    // score every frame allocates nothing once it has grown to its width.
    char buffer[16];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + score % 10);
        score /= 10;
    } while (score > 0 && n < 15);
    while (n < MinDisplay && n < 15) buffer[n++] = '0';
    m_Digits.assign(buffer, buffer + n);
    std::reverse(m_Digits.begin(), m_Digits.end());
    if (label) label->SetText(m_Digits);
}

}  // namespace Tarnwick
