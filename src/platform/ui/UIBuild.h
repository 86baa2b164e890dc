#pragma once
// Small factory functions for composing interfaces in code:
//
//   SceneObject& canvas = UIBuild::Canvas(world, "HUD");
//   UIImage& panel = UIBuild::Image(canvas, "Panel", Place::Center({400, 300}), "panel", kNavy);
//   UIBuild::Label(panel.Owner(), "Title", Place::Fill({20, 20, 20, 20}), "Paused", 48.f);
//
// Sizes and positions are canvas units (reference pixels).

#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Font.h"

namespace engine {

class SceneObject;
class UIImage;
class UITextLabel;
class World;

// Where a rectangle sits in its parent.
struct Place {
    Vec2 anchorMin{0.5f}, anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.f};
    Vec2 size{100.f};

    // Pinned to one point of the parent (its pivot is the same point of itself):
    // At({0, 1}, {20, -20}, {84, 84}) is 20 units in from the top left corner.
    static Place At(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, anchor, position, size}; }
    static Place Center(Vec2 size, Vec2 offset = Vec2(0.f)) { return At(Vec2(0.5f), offset, size); }
    // Stretched over the parent with insets (left, bottom, right, top).
    static Place Fill(Vec4 insets = Vec4(0.f)) {
        return {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2((insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f),
                Vec2(-insets.x - insets.z, -insets.y - insets.w)};
    }
};

namespace UIBuild {
// A root canvas (window-sized, scaled from the reference resolutions) that takes pointer hits.
SceneObject& Canvas(World& world, std::string name, int sortOrder = 0, SceneObject* parent = nullptr);
SceneObject& Rect(SceneObject& parent, std::string name, const Place& place);
void Apply(SceneObject& object, const Place& place);
UIImage& Image(SceneObject& parent, std::string name, const Place& place, std::string sprite = {},
               Vec4 color = Vec4(1.f));
UITextLabel& Label(SceneObject& parent, std::string name, const Place& place, std::string text, float size,
                   FontFace face = FontFace::Bold, Vec4 color = Vec4(1.f));
}  // namespace UIBuild

}  // namespace engine
