// Feeds arbitrary text to the segment loader. A parse either refuses with a
// reason or yields a segment whose every value the builder can use.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "track/SegmentLoader.h"

namespace {
void Check(const Tarnwick::SegmentNode& n, int depth) {
    if (depth > 12) std::abort();
    for (float v : {n.position.x, n.position.y, n.position.z, n.size.x, n.size.y, n.size.z, n.yaw}) {
        if (!std::isfinite(v)) std::abort();
    }
    if (n.coinLine && !(n.coinLine->coinSpacing > 0.f)) std::abort();
    if (n.coinJumpCurve && !(n.coinJumpCurve->coinSpacing > 0.f)) std::abort();
    if (n.movingTrain && n.children.empty()) std::abort();
    for (const auto& c : n.children) Check(c, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tarnwick::SegmentData segment;
    std::string error;
    if (Tarnwick::ParseSegment(text, "fuzz.json", segment, error)) {
        if (!(segment.length >= 20.f) || segment.name.empty()) std::abort();
        Check(segment.root, 0);
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
