/*
 * Checks that a fill amount between 0 and 1 is kept as given, that anything outside is clamped to
 * the nearer end, and that NaN becomes 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/UIImage.h"

namespace {

TEST(UIImage, FillAmountStaysWithinTheBar) {
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {-1.f, 0.f},
                          {3.f, 1.f},
                          {std::numeric_limits<float>::infinity(), 1.f},
                          {-std::numeric_limits<float>::infinity(), 0.f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        engine::UIImage image;
        image.SetFillAmount(c.given);
        // A NaN that was kept would fail here, since NaN equals nothing, itself included.
        EXPECT_EQ(image.FillAmount(), c.kept);
    }
}

}  // namespace
