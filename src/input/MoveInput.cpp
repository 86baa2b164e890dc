#include "input/MoveInput.h"

#include "character/Character.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"

namespace Tarnwick {

namespace {

constexpr const char* kMoveControlsJson = R"json({
  "name": "MoveControls",
  "maps": [{
    "name": "player",
    "actions": [{"name": "Move", "type": "value"}],
    "bindings": [
      {"action": "Move", "path": "keyboard/Left", "direction": [-1, 0], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/Right", "direction": [1, 0], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/Up", "direction": [0, 1], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/Down", "direction": [0, -1], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/A", "direction": [-1, 0], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/D", "direction": [1, 0], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/W", "direction": [0, 1], "groups": "Keyboard"},
      {"action": "Move", "path": "keyboard/S", "direction": [0, -1], "groups": "Keyboard"},
      {"action": "Move", "path": "gamepad/dpadLeft", "direction": [-1, 0], "groups": "Gamepad"},
      {"action": "Move", "path": "gamepad/dpadRight", "direction": [1, 0], "groups": "Gamepad"},
      {"action": "Move", "path": "gamepad/dpadUp", "direction": [0, 1], "groups": "Gamepad"},
      {"action": "Move", "path": "gamepad/dpadDown", "direction": [0, -1], "groups": "Gamepad"},
      {"action": "Move", "path": "gamepad/leftStick", "deadZone": 0.5, "digital": true, "groups": "Gamepad"}
    ]
  }],
  "controlSchemes": [
    {"name": "Keyboard", "bindingGroup": "Keyboard", "devices": ["keyboard"]},
    {"name": "Gamepad", "bindingGroup": "Gamepad", "devices": ["gamepad"]}
  ]
})json";

}  // namespace

const char* MoveInput::Description() { return kMoveControlsJson; }

MoveInput::MoveInput() = default;
MoveInput::~MoveInput() = default;

void MoveInput::OnCreate() {
    m_Controls = engine::InputActionAsset::FromJson(kMoveControlsJson, "MoveControls");
    m_Move = m_Controls ? m_Controls->FindAction("player/Move") : nullptr;
    if (!m_Move) {
        engine::Log::Error("MoveControls has no action player/Move; the keys will not steer");
        return;
    }
    // Both phases go to the runner, which acts on performed values only.
    m_Performed = m_Move->performed.Subscribe([this](const engine::InputActionContext& c) { Forward(c); });
    m_Canceled = m_Move->canceled.Subscribe([this](const engine::InputActionContext& c) { Forward(c); });
}

void MoveInput::OnEnable() {
    if (m_Controls) m_Controls->Enable();
}

void MoveInput::OnDisable() {
    if (m_Controls) m_Controls->Disable();
}

void MoveInput::OnDestroy() {
    m_Performed.Reset();
    m_Canceled.Reset();
    if (m_Controls) m_Controls->Dispose();
    m_Move = nullptr;
}

void MoveInput::Forward(const engine::InputActionContext& context) {
    Character* runner = character ? character.Get() : Character::main.Get();
    if (runner) runner->InputPerformed(context);
}

}  // namespace Tarnwick
