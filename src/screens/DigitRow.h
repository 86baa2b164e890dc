#pragma once
// Factories of number displays in the game's look: bold white digits with a
// dark outline and a soft drop shadow, so they read over sky and track.

#include <string>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"

namespace Tarnwick {

class DisplayScore;

namespace UIKit {
// A template of one digit object: ten glyph labels, child i showing digit i.
engine::Template DigitTemplate(float fontSize, engine::Vec2 size);
// A right-aligned row of digits.
DisplayScore& DigitRow(engine::SceneObject& parent, std::string name, const engine::Place& place, float fontSize,
                       int minDigits = 5);
}  // namespace UIKit

}  // namespace Tarnwick
