#pragma once
// The short names every interface builder of the program writes with: the
// layout rectangle, objects, vectors and the game's palette. Only the
// builders' sources include this.

#include "platform/core/Math.h"
#include "platform/ui/UIBuild.h"
#include "uikit/UIKit.h"

namespace engine {
class SceneObject;
}

namespace Tarnwick {

using engine::Place;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace Palette = UIKit::Palette;

}  // namespace Tarnwick
