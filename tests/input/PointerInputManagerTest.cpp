/*
 * Plays a press and release of a touch, a mouse and a pen through a Rig under four settings of the
 * device flags, and checks which presses come through and whether a binding mask is set.
 */
#include <gtest/gtest.h>

#include <climits>

#include "input/InputTestRig.h"
#include "input/PointerControls.h"

namespace {

using inputtest::Rig;
using inputtest::Sample;

TEST(PointerInputManagerTest, DeviceFlagsChooseWhichPointersAreHeard) {
    struct Case {
        const char* name;
        bool mouse, pen, touch;
        bool masked;
        std::vector<std::string> pressed;
    };
    // All samples carry id 0, but only the touch is expected to report it: the mouse comes as -1
    // and the pen as INT_MIN.
    const std::string pen = "Pressed:" + std::to_string(INT_MIN);
    const Case cases[] = {
        {"all three: no mask", true, true, true, false, {"Pressed:0", "Pressed:-1", pen}},
        {"touch only", false, false, true, true, {"Pressed:0"}},
        {"mouse and pen", true, true, false, true, {"Pressed:-1", pen}},
        {"none: nothing at all", false, false, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.manager->m_UseMouse = c.mouse;
        rig.manager->m_UsePen = c.pen;
        rig.manager->m_UseTouch = c.touch;
        // The rig was switched on with all three flags set, so the mask has to be brought in line
        // with the new ones before playing.
        rig.manager->SyncBindingMask();
        EXPECT_EQ(rig.manager->Controls()->bindingMask().has_value(), c.masked);
        ASSERT_TRUE(rig.Play({{0.0, "pointer_down", 0, 100, 100, "touch"},
                              {0.1, "pointer_up", 0, 100, 100, "touch"},
                              {0.2, "pointer_down", 0, 100, 100, "mouse"},
                              {0.3, "pointer_up", 0, 100, 100, "mouse"},
                              {0.4, "pointer_down", 0, 100, 100, "pen"},
                              {0.5, "pointer_up", 0, 100, 100, "pen"}}));
        std::vector<std::string> pressed;
        // The rig also records taps and releases, which do not matter here.
        for (const auto& e : rig.events) {
            if (e.starts_with("Pressed:")) pressed.push_back(e);
        }
        EXPECT_EQ(pressed, c.pressed);
    }
}

}  // namespace
