#pragma once
// The segments the checker walks through: authored segment files with every
// choice their builder could make spelled out.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SegmentChecker.h"

namespace engine {
struct SegmentTemplate;
}

namespace Tarnwick {
struct SegmentData;
}

namespace Tarnwick::SegCheck {

// Beyond this many choices a segment is refused: its author should split it.
inline constexpr std::size_t kMaxChoices = 256;

// One way the builder may leave a segment: each variant group down to the
// variant kept, each mirror applied or not, each lane offset chosen; the
// result has none of those components left, so building it chooses nothing.
struct Resolved {
    std::shared_ptr<const SegmentData> data;
    std::string description;  // "Variants: High and Bush, Mirrored: mirrored"
};
std::vector<Resolved> ResolveChoices(const SegmentData& data);

// A segment file's data as one checked segment, with all its choices.
CheckSegment FromData(std::shared_ptr<const SegmentData> data);
// A generator template as one checked segment (it has no choices of its own).
CheckSegment FromTemplate(const engine::SegmentTemplate& segment);
// Every segment file in `dir`; the files the loader refuses are listed in
// `refused` ("file: faults"), each a failure of the check.
std::vector<CheckSegment> LoadLibrary(const std::filesystem::path& dir, std::vector<std::string>* refused = nullptr);

}  // namespace Tarnwick::SegCheck
