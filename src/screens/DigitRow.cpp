#include "screens/DigitRow.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/UITextLabel.h"
#include "screens/DisplayScore.h"
#include "screens/LabelNumber.h"
#include "uikit/UIKit.h"

namespace Tarnwick::UIKit {

using engine::Place;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

engine::Template DigitTemplate(float fontSize, Vec2 size) {
    return [fontSize, size](SceneObject* parent) -> SceneObject& {
        engine::World& world = engine::World::Current();
        SceneObject& digit = world.CreateObject("Digit", parent);
        engine::UIBuild::Apply(digit, Place::At({1.f, 0.5f}, Vec2(0.f), size));
        auto& number = digit.AddComponent<LabelNumber>();
        for (int i = 0; i < 10; ++i) {
            engine::UITextLabel& glyph = engine::UIBuild::Label(digit, std::to_string(i), Place::Fill(),
                                                                std::to_string(i), fontSize, engine::FontFace::Bold);
            // Read over sky and track alike: a dark outline and a soft drop.
            glyph.outlineWidth = fontSize * 0.07f;
            glyph.outlineColor = Palette::Outline;
            glyph.shadowOffset = Vec2(0.f, -fontSize * 0.06f);
            glyph.shadowColor = Vec4(0.f, 0.f, 0.f, 0.35f);
            number.Digits[static_cast<std::size_t>(i)] = glyph;
        }
        return digit;
    };
}

DisplayScore& DigitRow(SceneObject& parent, std::string name, const Place& place, float fontSize, int minDigits) {
    SceneObject& row = engine::UIBuild::Rect(parent, std::move(name), place);
    auto& display = row.AddComponent<DisplayScore>();
    display.MinDisplay = minDigits;
    // Whole reference pixels: every digit then sits on the pixel grid the same
    // way, and a 0 looks the same in every place.
    const Vec2 digitSize(std::round(fontSize * 0.66f), std::round(fontSize * 1.25f));
    display.digitTemplate = DigitTemplate(fontSize, digitSize);
    display.digitSpacing = std::round(fontSize * 0.64f);
    return display;
}

}  // namespace Tarnwick::UIKit
