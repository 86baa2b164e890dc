#include "app/ScriptEvents.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/Character.h"
#include "platform/backend/headless/Script.h"
#include "platform/backend/headless/ScriptInput.h"

namespace Tarnwick::App {

void RegisterScriptEvents() {
    engine::RegisterScriptInput();
    // The loader has checked "command" against these four, so the handler
    // sees nothing else.
    const std::vector<engine::Script::Field> fields = {
        {"command", engine::Script::FieldKind::Text, true, {"left", "right", "up", "down"}}};
    engine::Script::RegisterEvent("command", fields, [](const nlohmann::json& e) {
        Character* runner = Character::main.Get();
        if (!runner) return;
        const auto& command = e["command"].get_ref<const std::string&>();
        if (command == "left") runner->MoveLeft = true;
        else if (command == "right") runner->MoveRight = true;
        else if (command == "up") runner->MoveUp = true;
        else if (command == "down") runner->MoveDown = true;
    });
}

}  // namespace Tarnwick::App
