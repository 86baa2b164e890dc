#pragma once
// Scripted input for headless runs. Registers these event types with the
// headless script; positions are in the game's screen coordinates (pixels,
// origin bottom left, y up) and the event's "t" is its time stamp:
//   {"t": 1.0, "type": "pointer_down", "id": 0, "x": 270, "y": 480}
//   "pointer_move", "pointer_up"; "device": "touch" (default), "mouse" or "pen";
//   optional "pressure", "radius" (touch), "tiltX", "tiltY", "twist" (pen)
//   {"t": 2.0, "type": "key_down", "key": "Left"}, "key_up"
//   {"t": 2.0, "type": "pad_down", "button": "dpadLeft"}, "pad_up"   (A, B, start, back, dpadUp, ...)
//   {"t": 2.0, "type": "pad_stick", "x": -1, "y": 0}
// Events go to the current World's input system and are dispatched in the
// frame they fire in.

namespace engine {

// Call again after engine::Script::Clear, which drops every handler.
void RegisterScriptInput();

}  // namespace engine
