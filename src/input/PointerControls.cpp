/*
 * Assembles one action description as text, loads it into an asset and keeps raw pointers to the
 * map and action that callers use. The constructor provides an asset, a map and an action even
 * when loading yields none. Enabling, binding masks and device lists are passed on to the asset.
 * Dispose clears the two pointers but keeps the asset object.
 */
#include "input/PointerControls.h"

#include "input/PointerInputComposite.h"
#include "platform/core/Log.h"

#include <string>

namespace {

constexpr int kTouches = 5;  // touches the game follows at once

// One binding per touch: the same five parts, each from its own touch.
std::string TouchBinding(int touch) {
    // Touch 2, for example, reads its contact from "touchscreen/touch2/press" and is named
    // "Touch2".
    const std::string id = std::to_string(touch);
    const std::string path = "touchscreen/touch" + id + "/";
    std::string json = R"({"action": "point", "composite": "PointerInput", "name": "Touch)" + id + R"(", "parts": [)";
    // Each pair is the composite's part name, then the touch control that feeds it. The first must
    // match a part of PointerInputComposite, as `inputId` does for the control `touchId`.
    const char* parts[][2] = {{"contact", "press"}, {"position", "position"}, {"radius", "radius"},
                              {"pressure", "pressure"}, {"inputId", "touchId"}};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i) json += ",";
        json += R"({"part": ")" + std::string(parts[i][0]) + R"(", "path": ")" + path + parts[i][1] +
                R"(", "groups": "Touch"})";
    }
    return json + "]}";
}

// Every pointer the game listens to feeds the one action pointer/point: the
// mouse and the pen share a binding, each of the first five touches has its own.
const std::string& PointerControlsJson() {
    // Built on the first call and kept for the rest of the program, so the pointer that
    // Description() returns stays valid.
    static const std::string json = [] {
        std::string text = R"json({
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
        ]})json";
        // Each touch brings its own leading comma, since the mouse and pen binding always comes
        // before it.
        for (int touch = 0; touch < kTouches; ++touch) text += ",\n        " + TouchBinding(touch);
        text += R"json(
    ]
  }],
  "controlSchemes": [
    {"name": "Mouse", "bindingGroup": "Mouse", "devices": ["mouse"]},
    {"name": "Pen", "bindingGroup": "Pen", "devices": ["pen"]},
    {"name": "Touch", "bindingGroup": "Touch", "devices": ["touchscreen"]}
  ]
})json";
        return text;
    }();
    return json;
}

}  // namespace

const char* PointerControls::Description() { return PointerControlsJson().c_str(); }

PointerControls::PointerControls() {
    // The composite must exist before the description names it.
    if (!engine::InputComposites::IsRegistered("PointerInput")) PointerInputComposite::Register();
    m_Asset = engine::InputActionAsset::FromJson(PointerControlsJson(), "PointerControls");
    // From here on m_Asset is never null, which the accessors that dereference it without a check
    // rely on.
    if (!m_Asset) m_Asset = std::make_unique<engine::InputActionAsset>("PointerControls");
    // Both pointers belong to the asset and must not be deleted or kept past Dispose.
    pointer.map = m_Asset->FindMap("pointer");
    pointer.point = m_Asset->FindAction("pointer/point");
    if (!pointer.point) {
        engine::Log::Error("PointerControls has no action pointer/point");
        pointer.map = &m_Asset->AddMap("pointer");
        pointer.point = &pointer.map->AddAction("point", engine::InputActionType::Value, true);
    }
}

PointerControls::~PointerControls() { Dispose(); }

void PointerControls::Enable() {
    if (m_Asset) m_Asset->Enable();
}

void PointerControls::Disable() {
    if (m_Asset) m_Asset->Disable();
}

void PointerControls::Dispose() {
    if (!m_Asset) return;
    // The destructor calls this too, so after an explicit Dispose the asset's own Dispose runs a
    // second time. The object itself is freed only with m_Asset.
    m_Asset->Dispose();
    pointer.map = nullptr;
    pointer.point = nullptr;
}

bool PointerControls::Enabled() const { return m_Asset && m_Asset->Enabled(); }

void PointerControls::SetBindingMask(std::optional<engine::InputBindingMask> mask) {
    if (m_Asset) m_Asset->SetBindingMask(std::move(mask));
}

void PointerControls::SetDevices(std::optional<std::vector<engine::DeviceKind>> devices) {
    if (m_Asset) m_Asset->SetDevices(std::move(devices));
}

const std::optional<engine::InputBindingMask>& PointerControls::bindingMask() const { return m_Asset->BindingMask(); }

const std::optional<std::vector<engine::DeviceKind>>& PointerControls::devices() const { return m_Asset->Devices(); }

// The span views the asset's own list and must not outlive this object.
std::span<const engine::InputControlScheme> PointerControls::controlSchemes() const { return m_Asset->controlSchemes; }

std::vector<engine::InputAction*> PointerControls::Actions() const { return m_Asset->Actions(); }

void PointerControls::PointerActions::Enable() {
    // Switches this map alone, and does nothing after Dispose, when `map` is null.
    if (map) map->Enable();
}

void PointerControls::PointerActions::Disable() {
    if (map) map->Disable();
}

bool PointerControls::PointerActions::enabled() const { return map && map->Enabled(); }
