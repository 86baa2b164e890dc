#pragma once
// Reads authored segment files (JSON, one segment per file; the format is in
// docs/SEGMENTS.md). A file that cannot be used is refused naming every
// fault found in it, each with where it is (a JSON syntax error with its
// line and column); the library loader logs one line per refused file,
// naming it and its faults, and goes on with the rest.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "track/SegmentData.h"

namespace Tarnwick {

// Parses one segment. `fileName` names it in errors and gives the default name.
bool ParseSegment(std::string_view text, std::string_view fileName, SegmentData& out, std::string& error);
bool LoadSegmentFile(const std::filesystem::path& path, SegmentData& out, std::string& error);

struct RefusedSegmentFile {
    std::string file;    // the file's name within the folder
    std::string reason;  // every fault found
};

// Every *.json directly in `dir`, in file-name order; refused files are
// logged and left out (and listed in `refused` when given). Empty when the
// folder is missing or holds no usable segment.
std::vector<std::shared_ptr<const SegmentData>> LoadSegmentLibrary(const std::filesystem::path& dir,
                                                                   std::vector<RefusedSegmentFile>* refused = nullptr);

// The built-in library shipped with the game.
std::filesystem::path DefaultSegmentsDir();

}  // namespace Tarnwick
