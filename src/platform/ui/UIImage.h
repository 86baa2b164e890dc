#pragma once
// An image of the user interface: a picture by name, a tint, and a fill
// amount for bars. Plain data; the renderer draws it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class UIImage : public Component {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };

    std::string sprite;         // picture name; empty draws a plain rectangle
    Vec4 color{1.f};            // tint, RGBA in [0, 1]
    Fill fillMethod = Fill::None;

    float FillAmount() const { return m_FillAmount; }
    // Kept in [0, 1]; a value that is not a number (a bar of capacity 0)
    // shows an empty bar.
    void SetFillAmount(float amount);

private:
    float m_FillAmount = 1.f;
};

}  // namespace engine
