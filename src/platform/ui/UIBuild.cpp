/*
 * Builds interface objects in code by creating a scene object, placing it and attaching a
 * component. Image and Label go through Rect, and Rect through Apply, so placement is written in
 * one spot. The returned references point to objects held by the world or their owner.
 */
#include "platform/ui/UIBuild.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextLabel.h"

namespace engine::UIBuild {

SceneObject& Canvas(World& world, std::string name, int sortOrder, SceneObject* parent) {
    SceneObject& o = world.CreateObject(std::move(name), parent);
    o.AddComponent<RectTransform>();
    // The qualified name is needed because inside this namespace plain Canvas means the function.
    o.AddComponent<engine::Canvas>().sortOrder = sortOrder;
    o.AddComponent<GraphicRaycaster>();
    return o;
}

// Also works on an object that already exists: its RectTransform is reused, or added if missing,
// and all five placement values are overwritten.
void Apply(SceneObject& object, const Place& place) {
    RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) rt = &object.AddComponent<RectTransform>();
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.position;
    rt->sizeDelta = place.size;
    // Comes after the writes, so a layout pass that follows reads the complete placement.
    RectTransform::MarkLayoutDirty();
}

SceneObject& Rect(SceneObject& parent, std::string name, const Place& place) {
    SceneObject& o = parent.GetWorld().CreateObject(std::move(name), &parent);
    Apply(o, place);
    return o;
}

UIImage& Image(SceneObject& parent, std::string name, const Place& place, std::string sprite, Vec4 color) {
    UIImage& image = Rect(parent, std::move(name), place).AddComponent<UIImage>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

UITextLabel& Label(SceneObject& parent, std::string name, const Place& place, std::string text, float size,
                   FontFace face, Vec4 color) {
    UITextLabel& label = Rect(parent, std::move(name), place).AddComponent<UITextLabel>();
    label.SetText(std::move(text));
    label.fontSize = size;
    label.font = face;
    label.color = color;
    return label;
}

}  // namespace engine::UIBuild
