/*
 * Builds the game's views, buttons, toggles and panels out of plain engine objects, with one set
 * of colours, corners and press effects. Rounded makes the rounded shapes, and ButtonBase
 * assembles the parts that Button and IconButton share before each adds its own content.
 * SetButtonColors later finds those parts again by their object names, so the names are part of
 * the contract between the functions. RegisterReticle differs from the rest: it stores a factory
 * that builds the selection frame when it is called.
 */
#include "uikit/UIKit.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"
#include "platform/ui/UIToggle.h"
#include "uikit/UIButton.h"
#include "uikit/UISelectReticle.h"
#include "uikit/UIView.h"

namespace Tarnwick::UIKit {

using engine::Place;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

namespace {
constexpr float kEdge = 4.f;   // depth of a button's darker bottom edge
constexpr float kSink = 3.f;   // how far a pressed button's face goes down
constexpr float kRadius = 18.f;

// The default radius of 18 gives a slice scale of 18 / 24 = 0.75; a radius of 24 shows the corners
// at their own size.
engine::UIImage& Rounded(SceneObject& parent, std::string name, const Place& place, Vec4 color, float radius = kRadius) {
    engine::UIImage& image = engine::UIBuild::Image(parent, std::move(name), place, "panel", color);
    image.type = engine::UIImage::Type::Sliced;
    // The panel picture's corners are 24 texels round.
    image.sliceScale = radius / 24.f;
    return image;
}

// Root holds "Edge" and "Content", and "Content" holds "Face". Callers put their text or icon into
// content, so that it sinks together with the face. SetButtonColors looks up "Edge" and
// "Content/Face", so renaming one of them here would make repainting skip it silently.
UIButton& ButtonBase(SceneObject& parent, std::string name, const Place& place, Vec4 face, Vec4 edge,
                     SceneObject*& content) {
    SceneObject& root = engine::UIBuild::Rect(parent, std::move(name), place);
    Rounded(root, "Edge", Place::Fill(), edge);
    content = &engine::UIBuild::Rect(root, "Content", Place::Fill({0.f, kEdge, 0.f, 0.f}));
    engine::UIImage& faceImage = Rounded(*content, "Face", Place::Fill(), face);
    UIButton& button = root.AddComponent<UIButton>();
    button.targetGraphic = faceImage;
    button.sinkTarget = content->GetComponent<engine::RectTransform>();
    // The face goes down 3 of the 4 units left free below it, so 1 unit of the edge still shows
    // while pressed.
    button.pressedSink = kSink;
    // Highlighted and selected share one tint, so a button looks the same whether it is pointed at
    // or selected.
    button.colors.highlightedColor = Vec4(1.06f, 1.06f, 1.06f, 1.f);
    button.colors.selectedColor = Vec4(1.06f, 1.06f, 1.06f, 1.f);
    button.colors.pressedColor = Vec4(0.85f, 0.85f, 0.85f, 1.f);
    button.colors.disabledColor = Vec4(0.6f, 0.6f, 0.6f, 0.6f);
    return button;
}
}  // namespace

UIView& View(engine::World& world, std::string name, int sortOrder, SceneObject* parent) {
    SceneObject& obj = engine::UIBuild::Canvas(world, std::move(name), sortOrder, parent);
    // A view inside another object fills it; without a parent the canvas keeps the placement
    // UIBuild::Canvas gave it.
    if (parent) engine::UIBuild::Apply(obj, Place::Fill());
    obj.AddComponent<engine::CanvasGroup>();
    UIView& view = obj.AddComponent<UIView>();
    // These lists are filled by position: enable, ease, delay, duration, then start and end
    // values, with the pivot last for a scale. Changing the field order in UIAnimations.h would
    // change their meaning. Showing takes 0.15 s and grows from 94% about the centre; hiding fades
    // in 0.12 s without scaling.
    view.ShowFade = {true, engine::Ease::OutQuad, 0.f, 0.15f, 0.f, 1.f};
    view.ShowScale = {true, engine::Ease::OutQuad, 0.f, 0.15f, Vec2(0.94f), Vec2(1.f), Vec2(0.5f)};
    view.HideFade = {true, engine::Ease::OutQuad, 0.f, 0.12f, 1.f, 0.f};
    return view;
}

engine::UIImage& Panel(SceneObject& parent, std::string name, const Place& place, Vec4 color) {
    engine::UIImage& p = Rounded(parent, std::move(name), place, color, 24.f);
    p.raycastTarget = true;  // a panel takes the pointer so nothing behind it is pressed
    return p;
}

engine::UIImage& Icon(SceneObject& parent, std::string name, const Place& place, std::string icon, Vec4 color) {
    engine::UIImage& image = engine::UIBuild::Image(parent, std::move(name), place, std::move(icon), color);
    image.preserveAspect = true;
    // An icon lets the pointer through to whatever lies behind it, so IconButton and IconToggle
    // are pressed through their face.
    image.raycastTarget = false;
    return image;
}

UIButton& Button(SceneObject& parent, std::string name, const Place& place, std::string text, Vec4 face, Vec4 edge) {
    // ButtonBase sets this pointer before it returns, so it can be used straight after the call.
    SceneObject* content = nullptr;
    UIButton& button = ButtonBase(parent, std::move(name), place, face, edge, content);
    engine::UITextLabel& label =
        engine::UIBuild::Label(*content, "Label", Place::Fill({12.f, 4.f, 12.f, 4.f}), std::move(text), kButton);
    label.shadowOffset = Vec2(0.f, -2.f);
    label.shadowColor = Vec4(0.f, 0.f, 0.f, 0.25f);
    return button;
}

UIButton& IconButton(SceneObject& parent, std::string name, const Place& place, std::string icon, Vec4 face, Vec4 edge) {
    SceneObject* content = nullptr;
    UIButton& button = ButtonBase(parent, std::move(name), place, face, edge, content);
    // On an 84 by 84 button the edge takes 4 units of height and the insets 32 each way, leaving
    // 52 by 48 for the icon, which keeps its proportions.
    Icon(*content, "Icon", Place::Fill({16.f, 16.f, 16.f, 16.f}), std::move(icon));
    return button;
}

// Changes the base colours of the two images and leaves the state tints in button.colors alone. A
// part that is not found is skipped.
void SetButtonColors(UIButton& button, Vec4 face, Vec4 edge) {
    SceneObject& root = button.Owner();
    if (SceneObject* e = root.Find("Edge")) {
        if (auto* img = e->GetComponent<engine::UIImage>()) img->color = edge;
    }
    if (SceneObject* f = root.Find("Content/Face")) {
        if (auto* img = f->GetComponent<engine::UIImage>()) img->color = face;
    }
}

// Changes only colours: a Short or Complete button stays as pressable as it was, and its listeners
// must deal with the press.
void ShowOffer(UIButton& button, Offer offer, engine::UITextLabel* price) {
    switch (offer) {
        case Offer::Affordable: SetButtonColors(button, Palette::Orange, Palette::OrangeEdge); break;
        case Offer::Short: SetButtonColors(button, Vec4(0.2f, 0.24f, 0.42f, 1.f), Palette::NavyEdge); break;
        case Offer::Complete: SetButtonColors(button, Palette::Teal, Vec4(0.1f, 0.5f, 0.48f, 1.f)); break;
    }
    // The price colour is set for every offer, so a price that was red turns white again once the
    // player can pay.
    if (price) price->color = offer == Offer::Short ? kShortText : Palette::White;
}

engine::UITextLabel& Title(SceneObject& parent, std::string name, const Place& place, std::string text, float size) {
    engine::UITextLabel& label = engine::UIBuild::Label(parent, std::move(name), place, std::move(text), size);
    label.outlineWidth = 3.f;
    label.outlineColor = Palette::Outline;
    label.shadowOffset = Vec2(0.f, -4.f);
    label.shadowColor = Vec4(0.f, 0.f, 0.f, 0.35f);
    return label;
}

namespace {
// Shared by both toggles. The target is the image that takes the pointer: the strip of a Toggle,
// the face of an IconToggle.
void ToggleTint(engine::UIToggle& toggle, engine::Graphic& target) {
    toggle.targetGraphic = target;
    toggle.colors.highlightedColor = Vec4(1.08f, 1.08f, 1.08f, 1.f);
    toggle.colors.selectedColor = Vec4(1.08f, 1.08f, 1.08f, 1.f);
    toggle.colors.pressedColor = Vec4(0.85f, 0.85f, 0.85f, 1.f);
    toggle.colors.disabledColor = Vec4(0.6f, 0.6f, 0.6f, 0.6f);
}
}  // namespace

engine::UIToggle& Toggle(SceneObject& parent, std::string name, const Place& place, std::string text) {
    SceneObject& row = engine::UIBuild::Rect(parent, std::move(name), place);
    // The whole row takes the pointer: a faint strip behind the text.
    engine::UIImage& strip = Rounded(row, "Strip", Place::Fill(), Vec4(1.f, 1.f, 1.f, 0.06f), 14.f);
    strip.raycastTarget = true;
    engine::UITextLabel& label =
        engine::UIBuild::Label(row, "Label", Place::Fill({20.f, 0.f, 130.f, 0.f}), std::move(text), kBody);
    label.alignment = engine::UITextLabel::HAlign::Left;
    // The tracks' radius of 24 is half the height of 48, which makes their ends half circles. A
    // knob of 36 with radius 18 is a full circle, and (48 - 36) / 2 = 6 is its gap on each side.
    constexpr Vec2 kSwitch{96.f, 48.f};
    SceneObject& sw = engine::UIBuild::Rect(row, "Switch", Place::At({1.f, 0.5f}, {-16.f, 0.f}, kSwitch));
    engine::UIImage& off = Rounded(sw, "Off", Place::Fill(), Palette::NavyEdge, 24.f);
    Rounded(off.Owner(), "Knob", Place::At({0.f, 0.5f}, {6.f, 0.f}, {36.f, 36.f}), Vec4(0.55f, 0.58f, 0.7f, 1.f), 18.f);
    engine::UIImage& on = Rounded(sw, "On", Place::Fill(), Palette::Teal, 24.f);
    Rounded(on.Owner(), "Knob", Place::At({1.f, 0.5f}, {-6.f, 0.f}, {36.f, 36.f}), Palette::White, 18.f);
    engine::UIToggle& toggle = row.AddComponent<engine::UIToggle>();
    // Nothing slides: each state has a complete track with its own knob, and the toggle is given
    // both objects.
    toggle.onObject = on.Owner();
    toggle.offObject = off.Owner();
    ToggleTint(toggle, strip);
    return toggle;
}

engine::UIToggle& IconToggle(SceneObject& parent, std::string name, const Place& place, std::string onIcon,
                             std::string offIcon) {
    SceneObject& root = engine::UIBuild::Rect(parent, std::move(name), place);
    Rounded(root, "Edge", Place::Fill(), Palette::NavyEdge);
    SceneObject& content = engine::UIBuild::Rect(root, "Content", Place::Fill({0.f, kEdge, 0.f, 0.f}));
    engine::UIImage& face = Rounded(content, "Face", Place::Fill(), Vec4(0.17f, 0.2f, 0.36f, 1.f));
    face.raycastTarget = true;
    engine::UIImage& on = Icon(content, "On", Place::Fill({16.f, 16.f, 16.f, 16.f}), std::move(onIcon));
    engine::UIImage& off = Icon(content, "Off", Place::Fill({16.f, 16.f, 16.f, 16.f}), std::move(offIcon),
                                Vec4(0.7f, 0.72f, 0.8f, 1.f));
    engine::UIToggle& toggle = root.AddComponent<engine::UIToggle>();
    // The two icons occupy the same place and are handed over as graphics, where Toggle hands over
    // whole objects.
    toggle.graphic = on;
    toggle.offGraphic = off;
    toggle.sinkTarget = content.GetComponent<engine::RectTransform>();
    toggle.pressedSink = kSink;
    ToggleTint(toggle, face);
    return toggle;
}

void EnsureEventSystem(engine::World& world) {
    if (engine::EventSystem::current) return;
    // An event system object may exist without being current yet; finding it by name avoids a
    // second one. One that is being destroyed does not count, and a new one is made.
    if (engine::SceneObject* found = world.FindObject("EventSystem"); found && !found->IsDestroying()) return;
    SceneObject& obj = world.CreateObject("EventSystem");
    obj.AddComponent<engine::EventSystem>();
    obj.AddComponent<engine::StandaloneInputModule>();
}

void RegisterReticle() {
    UISelectReticleSO db;
    // Two rings, a dark one round a white one, standing clear of the control:
    // one of the two always stands out, on a dark panel, the light sky or an
    // orange button.
    db.DefaultReticle = [](SceneObject* parent) -> SceneObject& {
        // The world is looked up when the factory runs, because registering happens at start-up
        // and the lambda captures nothing.
        engine::World& world = engine::World::Current();
        SceneObject& obj = world.CreateObject("UISelectReticle", parent);
        auto& rt = obj.AddComponent<engine::RectTransform>();
        rt.Stretch();
        // The frame is drawn above other controls, so its two images must not take the pointer, or
        // they would block the control they surround.
        rt.drawOnTop = true;
        auto& shade = obj.AddComponent<engine::UIImage>();
        shade.sprite = "frame";
        shade.type = engine::UIImage::Type::Sliced;
        // Both rings use the same sprite and the same scale, 18 / 22 or about 0.82. Besides
        // colour, edgeShift is the only setting that differs between them.
        shade.sliceScale = kRadius / 22.f;
        shade.color = Vec4(0.02f, 0.03f, 0.09f, 0.95f);
        shade.edgeShift = 0.18f;
        shade.raycastTarget = false;
        SceneObject& lightObj = world.CreateObject("Light", &obj);
        lightObj.AddComponent<engine::RectTransform>().Stretch();
        auto& light = lightObj.AddComponent<engine::UIImage>();
        light.sprite = "frame";
        light.type = engine::UIImage::Type::Sliced;
        light.sliceScale = kRadius / 22.f;
        light.color = Palette::White;
        light.raycastTarget = false;
        // The component sits on the outer object, so whatever moves that object carries the light
        // ring, its child, along.
        UISelectReticle& reticle = obj.AddComponent<UISelectReticle>();
        reticle.padding = 8.f;
        // Breathes outward only: at its smallest it still clears the control.
        reticle.amplitude = 0.03f;
        return obj;
    };
    // The key is spelled exactly like this; a lookup by name has to use the same spelling.
    UISelectReticleSO::Register("UISelecReticleDB", std::move(db));
}

}  // namespace Tarnwick::UIKit
