#pragma once
// The game's look, as factory functions screens are composed from:
//
//   UIView& pause = UIKit::View(world, "PauseView", 10);
//   UIKit::Panel(pause.Owner(), "Panel", Place::Center({440, 520}));
//   UIButton& resume = UIKit::Button(pause.Owner(), "ResumeButton", Place::Center({320, 96}), "Resume");
//   resume.BindClick([] { ... });
//
// Navy panels, white text, one orange accent for the main action, rounded
// buttons with a darker bottom edge that sink when pressed. Sizes are
// canvas units (reference pixels: 540x960 portrait, 1280x720 landscape);
// buttons should stay at least 72 units on a side.

#include <string>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/ui/UIBuild.h"

namespace engine {
class SceneObject;
class UIImage;
class UITextLabel;
class UIToggle;
}  // namespace engine

namespace Tarnwick {

class UIButton;
class UIView;

namespace UIKit {

namespace Palette {
inline const engine::Vec4 Navy{0.106f, 0.129f, 0.251f, 0.9f};
inline const engine::Vec4 NavyEdge{0.055f, 0.067f, 0.137f, 0.95f};
inline const engine::Vec4 Orange{1.f, 0.541f, 0.122f, 1.f};
inline const engine::Vec4 OrangeEdge{0.72f, 0.33f, 0.04f, 1.f};
inline const engine::Vec4 Gold{1.f, 0.8f, 0.18f, 1.f};
inline const engine::Vec4 Teal{0.2f, 0.82f, 0.78f, 1.f};
inline const engine::Vec4 Red{0.9f, 0.22f, 0.2f, 1.f};
inline const engine::Vec4 White{1.f};
inline const engine::Vec4 Outline{0.06f, 0.07f, 0.16f, 0.9f};
}  // namespace Palette

// Type sizes of a screen (canvas units).
inline constexpr float kTitle = 64.f, kButton = 36.f, kBody = 28.f, kSmall = 20.f;

// A view on a canvas of its own (sortOrder orders views against each
// other), with a group for fading and a slide-free default animation: fade
// and a slight scale in, a quicker fade out.
UIView& View(engine::World& world, std::string name, int sortOrder = 0, engine::SceneObject* parent = nullptr);
engine::UIImage& Panel(engine::SceneObject& parent, std::string name, const engine::Place& place,
                       engine::Vec4 color = Palette::Navy);
engine::UIImage& Icon(engine::SceneObject& parent, std::string name, const engine::Place& place, std::string icon,
                      engine::Vec4 color = Palette::White);
// A rounded button with a text.
UIButton& Button(engine::SceneObject& parent, std::string name, const engine::Place& place, std::string text,
                 engine::Vec4 face = Palette::Orange, engine::Vec4 edge = Palette::OrangeEdge);
// A rounded button with an icon.
UIButton& IconButton(engine::SceneObject& parent, std::string name, const engine::Place& place, std::string icon,
                     engine::Vec4 face = Palette::Navy, engine::Vec4 edge = Palette::NavyEdge);
// Repaints a button made by Button or IconButton (its face and its darker edge).
void SetButtonColors(UIButton& button, engine::Vec4 face, engine::Vec4 edge);
// The three looks of a button that pays for something: the accent when the
// player can pay, a plain face with its price in soft red when short (the
// press still explains with a toast), teal when there is nothing left to buy.
enum class Offer { Affordable, Short, Complete };
void ShowOffer(UIButton& button, Offer offer, engine::UITextLabel* price = nullptr);
inline const engine::Vec4 kShortText{1.f, 0.5f, 0.46f, 1.f};
// A screen title: large bold white text with a dark outline.
engine::UITextLabel& Title(engine::SceneObject& parent, std::string name, const engine::Place& place, std::string text,
                           float size = kTitle);
// A labelled on/off row: the text at the left, a rounded switch at the right
// (teal with its knob right while on, dark with its knob left while off).
engine::UIToggle& Toggle(engine::SceneObject& parent, std::string name, const engine::Place& place, std::string text);
// A round icon button that flips between two icons (sound on / sound off).
engine::UIToggle& IconToggle(engine::SceneObject& parent, std::string name, const engine::Place& place,
                             std::string onIcon, std::string offIcon);
// The event system and its input module, if the world has none yet.
void EnsureEventSystem(engine::World& world);
// The reticle resource: an orange rounded frame. Call once at start-up.
void RegisterReticle();

}  // namespace UIKit
}  // namespace Tarnwick
