#include "app/ScriptEvents.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/CarryItems.h"
#include "character/Character.h"
#include "persistence/WorldFloat.h"
#include "platform/core/Log.h"
#include "run/GameController.h"
#include "uikit/UIDump.h"
#include "platform/core/Script.h"
#include "platform/input/ScriptInput.h"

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
    // Any build: tests and players try each power-up at a chosen moment.
    const std::vector<engine::Script::Field> powerUpFields = {
        {"kind", engine::Script::FieldKind::Text, true, {"jet", "sneaker", "magnet", "x2", "hoverboard", "mystery"}}};
    engine::Script::RegisterEvent("powerup", powerUpFields, [](const nlohmann::json& e) {
        CarryItems* carrier = CarryItems::Get.Get();
        if (!carrier) return;
        const auto& kind = e["kind"].get_ref<const std::string&>();
        if (kind == "jet") carrier->CarryJetPack();
        else if (kind == "sneaker") carrier->CarrySneaker();
        else if (kind == "magnet") carrier->CarryMagnet();
        else if (kind == "x2") carrier->CarryX2_Multiple();
        else if (kind == "hoverboard") carrier->CarryHoverBoard();
        else if (kind == "mystery") carrier->CarryMysteryBox();
    });
    // The revive offer's answer, for runs without the screens.
    // A pointer press and release at a control's centre: {"target": "GameplayView/PauseButton"}.
    const std::vector<engine::Script::Field> clickFields = {
        {"target", engine::Script::FieldKind::Text, true},
        {"device", engine::Script::FieldKind::Text, false, {"touch", "mouse", "pen"}}};
    engine::Script::RegisterEvent("click", clickFields, [](const nlohmann::json& e) {
        engine::DeviceKind device = engine::DeviceKind::Touchscreen;
        if (e.contains("device")) engine::DeviceKindFromName(e["device"].get<std::string>(), device);
        ClickControl(e["target"].get<std::string>(), device, e["t"].get<double>());
    });
    engine::Script::RegisterEvent("revive", {}, [](const nlohmann::json&) {
        GameController* game = GameController::Get.Get();
        if (game && game->GameEnd) game->SaveMe();
        else engine::Log::Warning("Script revive: the run has not ended; ignored");
    });
    // The end of a run's banking, for runs without the screens: the coins
    // gathered since the last bank go into the saved total ("Coins"), which
    // is written at once.
    engine::Script::RegisterEvent("bank", {}, [](const nlohmann::json&) {
        static engine::Ref<GameController> bankedRun;
        static int banked = 0;
        GameController* game = GameController::Get.Get();
        Character* runner = Character::main.Get();
        WorldFloat* coins = runner ? runner->WorldFloatCoins.Get() : nullptr;
        if (!game || !coins) {
            engine::Log::Warning("Script bank: no run or no coin total; ignored");
            return;
        }
        if (bankedRun.Get() != game) banked = 0;
        bankedRun = engine::Ref<GameController>(game);
        const int fresh = game->CoinGameplay - banked;
        banked = game->CoinGameplay;
        coins->IncreaseTempValue(static_cast<float>(fresh));
        coins->SaveTempValue();
        engine::Log::Info("Banked ", fresh, " coins: ", static_cast<long>(coins->GetValue()), " in all");
    });
}

}  // namespace Tarnwick::App
