#pragma once
// A text label of the interface: the text, its colour and size. Drawn by the
// renderer's interface pass.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class UITextLabel : public Component {
public:
    void SetText(std::string text) { m_Text = std::move(text); }
    const std::string& Text() const { return m_Text; }

    Vec4 color{1.f, 1.f, 1.f, 1.f};
    float fontSize = 32.f;  // pixels at the reference resolution

private:
    std::string m_Text;
};

}  // namespace engine
