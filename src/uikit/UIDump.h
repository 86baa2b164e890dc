#pragma once
// What the interface holds, as text: each visible view and its controls with
// their screen rectangles (pixels, origin bottom left) and states, one per
// line. For --dump-ui, tests and people reading a headless run.
//
//   view GameplayView state=Visible rect=0,0,540,960
//   control GameplayView/PauseButton type=UIButton rect=20,856,84,84 state=normal interactable=1 selected=0

#include <string>

#include "platform/input/Devices.h"

namespace Tarnwick {

std::string DumpVisibleViews();

// A real press and release of a pointer at the centre of `target`
// ("<view>/<control>") through the input layer, time-stamped `time`.
// False (after one log line) when no visible control has that name.
bool ClickControl(const std::string& target, engine::DeviceKind device, double time);

}  // namespace Tarnwick
