#pragma once
// The script events of the program, on top of the headless backend's input
// events: {"t": 1.5, "type": "command", "command": "left|right|up|down"} sets
// the runner's command flag as a swipe would.

namespace Tarnwick::App {

void RegisterScriptEvents();

}  // namespace Tarnwick::App
