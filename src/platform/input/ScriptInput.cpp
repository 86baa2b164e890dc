/*
 * Turns the JSON objects of a headless script into DeviceEvents for the current World.
 * Registration ties each event type to a field list and a handler; the handler reads its fields
 * through the small readers below, builds one event and passes it to Send. Send only queues, so
 * devices and actions change later, when the input system dispatches its queue. The readers fall
 * back to a default on a missing or wrongly typed field, while an unknown key or button name drops
 * the event with a warning.
 */
#include "platform/input/ScriptInput.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Script.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace engine {

namespace {

// The type test comes before the conversion because the JSON library throws when a string is read
// as a number.
float Number(const nlohmann::json& e, const char* key, float fallback) {
    auto it = e.find(key);
    return it != e.end() && it->is_number() ? it->get<float>() : fallback;
}

// Time stamps stay doubles, as the script itself schedules them: a float
// stamp is off by up to a few 1e-7 s, enough to push a press held exactly
// the longest tap time past it.
double Stamp(const nlohmann::json& e) {
    // An event without a numeric "t" is stamped 0.
    auto it = e.find("t");
    return it != e.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string Text(const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void Send(const DeviceEvent& event) {
    World* world = World::CurrentOrNull();
    // With no current World the event is dropped silently. Otherwise Of creates the input system
    // if nothing has asked for it yet.
    if (!world) return;
    InputSystem::Of(*world).Queue(event);
}

void Pointer(DeviceEvent::Type type, const nlohmann::json& e) {
    DeviceKind device = DeviceKind::Touchscreen;
    const std::string deviceName = Text(e, "device");
    // An absent device name keeps the touchscreen default without a warning. The fallback assigns
    // it again, so the result does not depend on what a failed lookup left in the variable.
    if (!deviceName.empty() && !DeviceKindFromName(deviceName, device)) {
        Log::Warning("Script: unknown pointer device \"", deviceName, "\"; using touch");
        device = DeviceKind::Touchscreen;
    }
    // Only a JSON integer counts as an id: 1.0 is a float to the library and gives 0, as a missing
    // id does. Fingers held together therefore need distinct integer ids.
    auto id = e.find("id");
    DeviceEvent ev = DeviceEvent::Pointer(type, device, Stamp(e),
                                          id != e.end() && id->is_number_integer() ? id->get<int>() : 0,
                                          Vec2{Number(e, "x", 0.f), Number(e, "y", 0.f)});
    // Moves count as contact too. Without a "pressure" field a touch move gets 1, a touch release
    // 0, and the mouse 0 throughout.
    const bool contact = type != DeviceEvent::Type::PointerUp;
    // Fingers and pen tips press with some force; a script need not say so.
    ev.pressure = Number(e, "pressure", contact && device != DeviceKind::Mouse ? 1.f : 0.f);
    // One scripted number serves both axes, so scripted contacts are round.
    const float r = Number(e, "radius", 0.f);
    ev.radius = Vec2{r, r};
    ev.tilt = Vec2{Number(e, "tiltX", 0.f), Number(e, "tiltY", 0.f)};
    ev.twist = Number(e, "twist", 0.f);
    Send(ev);
}

void KeyEvent(bool down, const nlohmann::json& e) {
    const std::string name = Text(e, "key");
    const Key key = KeyFromName(name);
    if (key == Key::Unknown) {
        Log::Warning("Script: unknown key \"", name, "\"");
        return;
    }
    Send(DeviceEvent::KeyEvent(down, key, Stamp(e)));
}

void PadButton(bool down, const nlohmann::json& e) {
    const std::string name = Text(e, "button");
    // Names are compared exactly, case included, and Count serves as the end of the range, not as
    // a button.
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
        const auto b = static_cast<GamepadButton>(i);
        if (name == GamepadButtonName(b)) {
            Send(DeviceEvent::PadButton(down, b, Stamp(e)));
            return;
        }
    }
    Log::Warning("Script: unknown pad button \"", name, "\"");
}

}  // namespace

void RegisterScriptInput() {
    using T = DeviceEvent::Type;
    using Script::Field;
    using Script::FieldKind;
    const std::vector<Field> pointer = {
        {"x", FieldKind::Number, true},
        {"y", FieldKind::Number, true},
        {"id", FieldKind::Integer},
        {"device", FieldKind::Text, false, {"touch", "touchscreen", "mouse", "pen"}},
        {"pressure", FieldKind::Number},
        {"radius", FieldKind::Number},
        {"tiltX", FieldKind::Number},
        {"tiltY", FieldKind::Number},
        {"twist", FieldKind::Number},
    };
    Field key{"key", FieldKind::Text, true};
    // The same lookup as in KeyEvent, so a name accepted here also resolves when the event fires.
    key.accepts = [](std::string_view name) { return KeyFromName(name) != Key::Unknown; };
    key.expected = "a key name";
    // Taken from the enum with the function PadButton compares against, so a new button needs no
    // second list here.
    std::vector<std::string> buttonNames;
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i)
        buttonNames.emplace_back(GamepadButtonName(static_cast<GamepadButton>(i)));
    const std::vector<Field> button = {{"button", FieldKind::Text, true, buttonNames}};
    const std::vector<Field> stick = {{"x", FieldKind::Number, true}, {"y", FieldKind::Number, true}};

    Script::RegisterEvent("pointer_down", pointer, [](const nlohmann::json& e) { Pointer(T::PointerDown, e); });
    Script::RegisterEvent("pointer_move", pointer, [](const nlohmann::json& e) { Pointer(T::PointerMove, e); });
    Script::RegisterEvent("pointer_up", pointer, [](const nlohmann::json& e) { Pointer(T::PointerUp, e); });
    Script::RegisterEvent("key_down", {key}, [](const nlohmann::json& e) { KeyEvent(true, e); });
    Script::RegisterEvent("key_up", {key}, [](const nlohmann::json& e) { KeyEvent(false, e); });
    Script::RegisterEvent("pad_down", button, [](const nlohmann::json& e) { PadButton(true, e); });
    Script::RegisterEvent("pad_up", button, [](const nlohmann::json& e) { PadButton(false, e); });
    // The stick values are passed on as written, with no clamping at this point.
    Script::RegisterEvent("pad_stick", stick, [](const nlohmann::json& e) {
        Send(DeviceEvent::PadStick(Vec2{Number(e, "x", 0.f), Number(e, "y", 0.f)}, Stamp(e)));
    });
}

}  // namespace engine
