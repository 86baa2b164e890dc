// The window a player opens fits the screen it opens on.

#include <gtest/gtest.h>

#include "platform/backend/sdl/SdlWindow.h"

namespace {

TEST(WindowFit, TheWindowFitsTheDisplayKeepingItsShape) {
    struct Case {
        const char* name;
        int width, height;          // asked for
        int displayW, displayH;     // usable display
        int expectW, expectH;
    };
    const Case cases[] = {
        {"portrait on a 768-line laptop: 90 % of the height", 540, 960, 1366, 768, 388, 691},
        {"portrait on a full HD screen: fits as asked", 540, 960, 1920, 1080, 540, 960},
        {"landscape on a 1024-wide screen: 90 % of the width", 1280, 720, 1024, 768, 921, 518},
        {"a display of unknown size: as asked", 540, 960, 0, 0, 540, 960},
        {"a tiny display: shrunk, never to nothing", 540, 960, 100, 100, 50, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = c.width, h = c.height;
        engine::sdl::FitToDisplay(w, h, c.displayW, c.displayH);
        EXPECT_EQ(w, c.expectW);
        EXPECT_EQ(h, c.expectH);
        EXPECT_LE(h, c.displayH > 0 ? c.displayH * 0.9 + 0.5 : h);
        // The shape is kept to within a pixel of rounding.
        EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(c.width) / c.height, 2.0 / h);
    }
}

}  // namespace
