#pragma once
// The share of an interface rectangle's pixels in a picture read back from
// the offscreen renderer that pass a colour test, so a render test can say
// "this badge is mostly teal" of one control on screen.

#include <cstddef>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace testsupport {

// `r` in screen units with its origin bottom left, as the interface lays out;
// `pixels` RGBA, width x height, top row first. Pixels outside the picture
// do not count; an empty rectangle gives 0.
template <class Test>
float ShareOfScreenRect(const std::vector<unsigned char>& pixels, int width, int height, const engine::UIRect& r,
                        Test test) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const int row = height - 1 - y;
            if (x < 0 || x >= width || row < 0 || row >= height) continue;
            const std::size_t i =
                (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
            hits += test(pixels[i], pixels[i + 1], pixels[i + 2]) ? 1 : 0;
            ++all;
        }
    }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.f;
}

}  // namespace testsupport
