/*
 * Keeps one list of loaded segments for the whole program, filled by an explicit choice of folder
 * or on the first request, and turns its entries into generator templates on registration.
 */
#include "content/SegmentLibrary.h"

#include "platform/levelgen/SegmentGenerator.h"
#include "content/SegmentBuilder.h"
#include "track/SegmentLoader.h"

namespace Tarnwick {

namespace {
struct Library {
    std::vector<std::shared_ptr<const SegmentData>> segments;
    bool chosen = false;
};
Library& TheLibrary() {
    static Library library;
    return library;
}
}  // namespace

bool UseSegmentLibrary(const std::filesystem::path& dir) {
    Library& lib = TheLibrary();
    lib.segments = LoadSegmentLibrary(dir);
    // Set even when the load came back empty, so a folder without usable segments stays chosen and
    // later calls do not fall back to the default one.
    lib.chosen = true;
    return !lib.segments.empty();
}

const std::vector<std::shared_ptr<const SegmentData>>& SegmentLibrary() {
    Library& lib = TheLibrary();
    if (!lib.chosen) UseSegmentLibrary(DefaultSegmentsDir());
    return lib.segments;
}

void RegisterLibrarySegments(engine::SegmentRegistry& registry) {
    for (const auto& data : SegmentLibrary()) registry.Add(MakeSegmentTemplate(data));
}

}  // namespace Tarnwick
