#include "platform/ui/UIImage.h"

#include <cmath>

namespace engine {

void UIImage::SetFillAmount(float amount) {
    if (std::isnan(amount)) amount = 0.f;
    m_FillAmount = amount < 0.f ? 0.f : (amount > 1.f ? 1.f : amount);
}

}  // namespace engine
