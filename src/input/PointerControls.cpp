/*
 * Describes the pointer devices in JSON, builds an action asset from that text and wraps it in a
 * small interface. The constructor makes sure the composite is registered, parses the text and
 * keeps the map and action in `pointer`; if the action is not found, it adds one in code.
 * Enabling, binding masks and device lists are passed on to the asset. Dispose clears the two
 * pointers but keeps the asset object, so the accessors still have one to ask.
 */
#include "input/PointerControls.h"

#include "input/PointerInputComposite.h"
#include "platform/core/Log.h"

namespace {

// Every pointer the game listens to feeds the one action pointer/point: the
// mouse and the pen share a binding, each of the first five touches has its own.
constexpr const char* kPointerControlsJson = R"json({
  "name": "PointerControls",
  "maps": [{
    "name": "pointer",
    "actions": [{"name": "point", "type": "value", "initialStateCheck": true}],
    "bindings": [
        {"action": "point", "composite": "PointerInput", "name": "MouseAndPen", "parts": [
          {"part": "contact", "path": "mouse/leftButton", "groups": "Mouse"},
          {"part": "contact", "path": "pen/tip", "groups": "Pen"},
          {"part": "position", "path": "mouse/position", "groups": "Mouse"},
          {"part": "position", "path": "pen/position", "groups": "Pen"},
          {"part": "tilt", "path": "pen/tilt", "groups": "Pen"},
          {"part": "pressure", "path": "pen/pressure", "groups": "Pen"},
          {"part": "twist", "path": "pen/twist", "groups": "Pen"}
        ]},
        {"action": "point", "composite": "PointerInput", "name": "Touch0", "parts": [
          {"part": "contact", "path": "touchscreen/touch0/press", "groups": "Touch"},
          {"part": "position", "path": "touchscreen/touch0/position", "groups": "Touch"},
          {"part": "radius", "path": "touchscreen/touch0/radius", "groups": "Touch"},
          {"part": "pressure", "path": "touchscreen/touch0/pressure", "groups": "Touch"},
          {"part": "inputId", "path": "touchscreen/touch0/touchId", "groups": "Touch"}
        ]},
        {"action": "point", "composite": "PointerInput", "name": "Touch1", "parts": [
          {"part": "contact", "path": "touchscreen/touch1/press", "groups": "Touch"},
          {"part": "position", "path": "touchscreen/touch1/position", "groups": "Touch"},
          {"part": "radius", "path": "touchscreen/touch1/radius", "groups": "Touch"},
          {"part": "pressure", "path": "touchscreen/touch1/pressure", "groups": "Touch"},
          {"part": "inputId", "path": "touchscreen/touch1/touchId", "groups": "Touch"}
        ]},
        {"action": "point", "composite": "PointerInput", "name": "Touch2", "parts": [
          {"part": "contact", "path": "touchscreen/touch2/press", "groups": "Touch"},
          {"part": "position", "path": "touchscreen/touch2/position", "groups": "Touch"},
          {"part": "radius", "path": "touchscreen/touch2/radius", "groups": "Touch"},
          {"part": "pressure", "path": "touchscreen/touch2/pressure", "groups": "Touch"},
          {"part": "inputId", "path": "touchscreen/touch2/touchId", "groups": "Touch"}
        ]},
        {"action": "point", "composite": "PointerInput", "name": "Touch3", "parts": [
          {"part": "contact", "path": "touchscreen/touch3/press", "groups": "Touch"},
          {"part": "position", "path": "touchscreen/touch3/position", "groups": "Touch"},
          {"part": "radius", "path": "touchscreen/touch3/radius", "groups": "Touch"},
          {"part": "pressure", "path": "touchscreen/touch3/pressure", "groups": "Touch"},
          {"part": "inputId", "path": "touchscreen/touch3/touchId", "groups": "Touch"}
        ]},
        {"action": "point", "composite": "PointerInput", "name": "Touch4", "parts": [
          {"part": "contact", "path": "touchscreen/touch4/press", "groups": "Touch"},
          {"part": "position", "path": "touchscreen/touch4/position", "groups": "Touch"},
          {"part": "radius", "path": "touchscreen/touch4/radius", "groups": "Touch"},
          {"part": "pressure", "path": "touchscreen/touch4/pressure", "groups": "Touch"},
          {"part": "inputId", "path": "touchscreen/touch4/touchId", "groups": "Touch"}
        ]}
    ]
  }],
  "controlSchemes": [
    {"name": "Mouse", "bindingGroup": "Mouse", "devices": ["mouse"]},
    {"name": "Pen", "bindingGroup": "Pen", "devices": ["pen"]},
    {"name": "Touch", "bindingGroup": "Touch", "devices": ["touchscreen"]}
  ]
})json";

}  // namespace

// The same text the constructor parses, before any mask or device list is applied to the asset.
const char* PointerControls::Description() { return kPointerControlsJson; }

// The registration check lets several PointerControls be created without registering the composite
// again for each.
PointerControls::PointerControls() {
    // The composite must exist before the description names it.
    if (!engine::InputComposites::IsRegistered("PointerInput")) PointerInputComposite::Register();
    m_Asset = engine::InputActionAsset::FromJson(kPointerControlsJson, "PointerControls");
    // A failed parse is replaced by an empty asset, so m_Asset is set from here on; the accessors
    // further down count on that.
    if (!m_Asset) m_Asset = std::make_unique<engine::InputActionAsset>("PointerControls");
    pointer.map = m_Asset->FindMap("pointer");
    // The path is map name, slash, action name, and must match the names in the JSON. Map and
    // action belong to the asset; `pointer` just refers to them.
    pointer.point = m_Asset->FindAction("pointer/point");
    // Catches both the empty asset from a failed parse and a description that lacks the action.
    if (!pointer.point) {
        engine::Log::Error("PointerControls has no action pointer/point");
        pointer.map = &m_Asset->AddMap("pointer");
        // Same name and value type as in the JSON, so callers can subscribe as usual, but no
        // binding is added here and no device feeds the action.
        pointer.point = &pointer.map->AddAction("point", engine::InputActionType::Value, true);
    }
}

// Runs the same teardown as an explicit call, so callers need Dispose themselves only to end the
// input earlier.
PointerControls::~PointerControls() { Dispose(); }

// Switches the whole asset, while PointerActions::Enable switches the one map; the description
// defines just that map.
void PointerControls::Enable() {
    if (m_Asset) m_Asset->Enable();
}

void PointerControls::Disable() {
    if (m_Asset) m_Asset->Disable();
}

void PointerControls::Dispose() {
    if (!m_Asset) return;
    // The asset is disposed but m_Asset is not reset. Clearing the pointers afterwards turns the
    // calls on PointerActions into no-ops, and `enabled` then answers false.
    m_Asset->Dispose();
    pointer.map = nullptr;
    pointer.point = nullptr;
}

bool PointerControls::Enabled() const { return m_Asset && m_Asset->Enabled(); }

// An empty optional is handed on like any other value and is not skipped here, so the asset
// decides what having no mask means.
void PointerControls::SetBindingMask(std::optional<engine::InputBindingMask> mask) {
    if (m_Asset) m_Asset->SetBindingMask(std::move(mask));
}

// Taken by value and moved on, so a caller that passes a temporary list pays for no copy; an empty
// optional is handed on too.
void PointerControls::SetDevices(std::optional<std::vector<engine::DeviceKind>> devices) {
    if (m_Asset) m_Asset->SetDevices(std::move(devices));
}

// Unlike the setters, the read accessors from here to Actions use m_Asset without a check. They
// rely on the constructor having set it and on Dispose leaving it in place.
const std::optional<engine::InputBindingMask>& PointerControls::bindingMask() const { return m_Asset->BindingMask(); }

const std::optional<std::vector<engine::DeviceKind>>& PointerControls::devices() const { return m_Asset->Devices(); }

// A view of the asset's own list, not a copy: it must not be kept beyond the asset's life or
// across a change to that list.
std::span<const engine::InputControlScheme> PointerControls::controlSchemes() const { return m_Asset->controlSchemes; }

// The vector is the caller's, but the pointers in it do not own the actions.
std::vector<engine::InputAction*> PointerControls::Actions() const { return m_Asset->Actions(); }

// Leaves the asset's own switch alone and acts on the map; after Dispose the map is null and
// nothing happens.
void PointerControls::PointerActions::Enable() {
    if (map) map->Enable();
}

void PointerControls::PointerActions::Disable() {
    if (map) map->Disable();
}

bool PointerControls::PointerActions::enabled() const { return map && map->Enabled(); }
