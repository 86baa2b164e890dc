#pragma once
// The segments the game runs on: read once from a folder (the built-in
// library unless another is chosen) and handed to every new track.

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {
class SegmentRegistry;
}

namespace Tarnwick {

struct SegmentData;

// Reads the library in `dir`; false (and an empty library) when no file in
// it holds a usable segment.
bool UseSegmentLibrary(const std::filesystem::path& dir);
// The library in use; the built-in one is read on first use if none was chosen.
const std::vector<std::shared_ptr<const SegmentData>>& SegmentLibrary();
// Adds every segment of the library to `registry`.
void RegisterLibrarySegments(engine::SegmentRegistry& registry);

}  // namespace Tarnwick
