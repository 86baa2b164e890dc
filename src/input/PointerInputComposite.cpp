/*
 * Collects the parts bound to one pointer into a single PointerInput value. The constructor ties
 * each part name to a member index, and the two read methods hand those indices to the context to
 * fetch the current readings. Neither read method keeps anything between calls, so the result
 * depends only on the context passed in.
 */
#include "input/PointerInputComposite.h"

PointerInputComposite::PointerInputComposite() {
    DeclarePart("contact", contact);
    DeclarePart("position", position);
    DeclarePart("tilt", tilt);
    DeclarePart("radius", radius);
    DeclarePart("pressure", pressure);
    DeclarePart("twist", twist);
    DeclarePart("inputId", inputId);
}

PointerInput PointerInputComposite::ReadValue(const engine::InputActionContext& context) const {
    PointerInput input;
    input.Contact = context.ReadPartButton(contact);
    input.InputId = context.ReadPartInt(inputId);
    input.Position = context.ReadPartVec2(position);

    const float readPressure = context.ReadPartFloat(pressure);
    const engine::Vec2 readRadius = context.ReadPartVec2(radius);
    // Tilt is kept only from a length of about 0.00001 upwards, which is the 1e-10 of the squared
    // test below.
    const engine::Vec2 readTilt = context.ReadPartVec2(tilt);
    const float readTwist = context.ReadPartFloat(twist);

    // Absent values stay empty rather than zero, so listeners can tell a
    // device without the control from one reading zero.
    if (readTilt.x * readTilt.x + readTilt.y * readTilt.y >= 1e-10f) input.Tilt = readTilt;
    if (readPressure > 0.f) input.Pressure = readPressure;
    if (readRadius.x * readRadius.x + readRadius.y * readRadius.y > 0.f) input.Radius = readRadius;
    if (readTwist > 0.f) input.Twist = readTwist;
    return input;
}

float PointerInputComposite::EvaluateMagnitude(const engine::InputActionContext& context) const {
    // Contact alone decides the magnitude; a change of pressure leaves it at 1.
    return context.ReadPartButton(contact) ? 1.f : 0.f;
}

void PointerInputComposite::Register() { engine::InputComposites::Register<PointerInputComposite>("PointerInput"); }
