/*
 * Writes the player's bindings into a JSON action description, loads it as an action asset and
 * passes the Move action's callbacks to the runner. When a settings change alters that
 * description, Rebuild replaces the asset together with the subscriptions and the action pointer
 * that belong to it. OnEnable and OnDisable switch whichever asset is current.
 */
#include "input/MoveInput.h"

#include "character/Character.h"
#include "preferences/AccessSettings.h"
#include "platform/core/Log.h"
#include "platform/input/Devices.h"
#include "platform/input/InputActionAsset.h"

namespace Tarnwick {

namespace {

// The fixed part of the description; the moves' own keys and buttons come
// from the player's settings.
constexpr const char* kHead = R"json({
  "name": "MoveControls",
  "maps": [{
    "name": "player",
    "actions": [{"name": "Move", "type": "value"}],
    "bindings": [
      {"action": "Move", "path": "gamepad/leftStick", "deadZone": 0.5, "digital": true, "groups": "Gamepad"})json";
constexpr const char* kTail = R"json(
    ]
  }],
  "controlSchemes": [
    {"name": "Keyboard", "bindingGroup": "Keyboard", "devices": ["keyboard"]},
    {"name": "Gamepad", "bindingGroup": "Gamepad", "devices": ["gamepad"]}
  ]
})json";

// As x, y pairs: left, right, up, down. The index is the move's index in the settings' `keys` and
// `pad`, so the orders must agree.
constexpr const char* kDirections[] = {"[-1, 0]", "[1, 0]", "[0, 1]", "[0, -1]"};

// Only names the device knows go into the description, so a hand-edited
// setting can neither break the JSON nor bind a control that does not exist.
void Binding(std::string& out, std::string_view device, std::string_view control, const char* direction,
             const char* group) {
    // The comma comes first because kHead already ends with the stick's binding; with no bindings
    // added, the list still closes correctly.
    out += ",\n      {\"action\": \"Move\", \"path\": \"";
    out += device;
    out += '/';
    out += control;
    out += "\", \"direction\": ";
    out += direction;
    out += ", \"groups\": \"";
    out += group;
    out += "\"}";
}

}  // namespace

std::string MoveInput::DescriptionFor(const AccessValues& values) {
    std::string out = kHead;
    for (std::size_t m = 0; m < 4; ++m) {
        for (const std::string& key : values.keys[m]) {
            // Going from name to key and back writes the device's own spelling, not the player's
            // text.
            const engine::Key k = engine::KeyFromName(key);
            if (k != engine::Key::Unknown) Binding(out, "keyboard", engine::KeyName(k), kDirections[m], "Keyboard");
        }
        // The setting is only compared with known button names and never copied, so one that
        // matches none adds no binding.
        for (std::size_t b = 0; b < static_cast<std::size_t>(engine::GamepadButton::Count); ++b) {
            const std::string_view name = engine::GamepadButtonName(static_cast<engine::GamepadButton>(b));
            if (name == values.pad[m]) Binding(out, "gamepad", name, kDirections[m], "Gamepad");
        }
    }
    out += kTail;
    return out;
}

std::string MoveInput::Description() { return DescriptionFor(Access::Defaults()); }

MoveInput::MoveInput() = default;
MoveInput::~MoveInput() = default;

void MoveInput::OnCreate() {
    Rebuild();
    // A remap steers from the next frame on, without a restart.
    m_AccessChanged = Access::Changed().Subscribe([this] { Rebuild(); });
}

void MoveInput::Rebuild() {
    const std::string description = DescriptionFor(Access::Get());
    // A settings change that leaves the moves alone produces the same text and keeps the live
    // asset. Without an asset the build is tried again.
    if (description == m_Description && m_Controls) return;
    // Read before the old asset goes, so a remap during play leaves the controls on. The first
    // build finds no asset and leaves enabling to OnEnable.
    const bool wasEnabled = m_Controls && m_Controls->Enabled();
    // Subscriptions go before the asset whose action they listen to, and m_Move is cleared because
    // it points into that asset.
    m_Performed.Reset();
    m_Canceled.Reset();
    if (m_Controls) m_Controls->Dispose();
    m_Move = nullptr;
    m_Description = description;
    m_Controls = engine::InputActionAsset::FromJson(m_Description, "MoveControls");
    m_Move = m_Controls ? m_Controls->FindAction("player/Move") : nullptr;
    if (!m_Move) {
        engine::Log::Error("MoveControls has no action player/Move; the keys will not steer");
        return;
    }
    // Both phases go to the runner, which acts on performed values only.
    m_Performed = m_Move->performed.Subscribe([this](const engine::InputActionContext& c) { Forward(c); });
    m_Canceled = m_Move->canceled.Subscribe([this](const engine::InputActionContext& c) { Forward(c); });
    if (wasEnabled) m_Controls->Enable();
}

void MoveInput::OnEnable() {
    if (m_Controls) m_Controls->Enable();
}

void MoveInput::OnDisable() {
    if (m_Controls) m_Controls->Disable();
}

void MoveInput::OnDestroy() {
    // Dropped first, so no settings change can rebuild the controls during teardown.
    m_AccessChanged.Reset();
    m_Performed.Reset();
    m_Canceled.Reset();
    if (m_Controls) m_Controls->Dispose();
    m_Move = nullptr;
}

void MoveInput::Forward(const engine::InputActionContext& context) {
    // Looked up on each callback, so a change of the main runner needs no new subscription.
    Character* runner = character ? character.Get() : Character::main.Get();
    if (runner) runner->InputPerformed(context);
}

}  // namespace Tarnwick
