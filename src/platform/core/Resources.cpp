/*
 * Finds the folder with the game's read-only data and caches the answer for the whole process.
 * Folder walks the Candidates in order and keeps the first one HoldsGameFiles accepts; Find and
 * Report build on that result. A mutex guards the cache. A failed search is cached too, as an
 * empty path, so a changed environment is noticed only after Forget.
 */
#include "platform/core/Resources.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"

namespace engine::Resources {
namespace {
std::mutex g_Lock;
std::optional<std::filesystem::path> g_Folder;

// How far above the program a build tree may keep its share/ folder: the
// game sits one level down (src/), test programs two (tests/<area>/) and the
// benchmarks and tools one; an installed program one (bin/).
constexpr int kLevelsUp = 4;

std::filesystem::path Override() {
    const char* dir = std::getenv("PIBBET_DATA_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}
}  // namespace

// The error_code overload makes a missing or unreadable folder count as false instead of throwing.
bool HoldsGameFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder / "segments", ec);
}

std::filesystem::path ProgramFile() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
#endif
}

std::vector<std::filesystem::path> Candidates() {
    std::vector<std::filesystem::path> places;
    if (std::filesystem::path dir = Override(); !dir.empty()) places.push_back(dir);
#ifdef __EMSCRIPTEN__
    places.emplace_back("/share/pibbet");
#else
    std::filesystem::path dir = ProgramFile().parent_path();
    // For /opt/game/bin/pibbet this adds /opt/game/bin/share/pibbet, then /opt/game/share/pibbet,
    // and so on up to the root.
    for (int up = 0; up <= kLevelsUp && !dir.empty(); ++up) {
        places.push_back(dir / "share" / "pibbet");
        // The root is its own parent, so without this stop it would be added again until the
        // levels ran out.
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
#endif
    return places;
}

// The reference points into g_Folder, so it must not be held across Forget.
const std::filesystem::path& Folder() {
    std::lock_guard lock(g_Lock);
    if (g_Folder) return *g_Folder;
    g_Folder = std::filesystem::path();
    for (const std::filesystem::path& place : Candidates()) {
        if (HoldsGameFiles(place)) {
            g_Folder = place.lexically_normal();
            break;
        }
    }
    return *g_Folder;
}

void Report() {
    const std::filesystem::path override = Override();
    // An override without game files does not end the search, so it gets its own warning even when
    // a later place works.
    if (!override.empty() && !HoldsGameFiles(override)) {
        Log::Warning("PIBBET_DATA_DIR (", override.string(),
                     ") holds no game files (no segments folder); looking beside the program instead");
    }
    if (const std::filesystem::path& folder = Folder(); !folder.empty()) {
        Log::Info("Game files: ", folder.string());
        return;
    }
    std::string tried;
    for (const std::filesystem::path& place : Candidates()) tried += (tried.empty() ? "" : ", ") + place.string();
    Log::Warning("The game's files were not found (looked in ", tried,
                 "); set PIBBET_DATA_DIR to the folder that holds segments/ and skins.json");
}

std::filesystem::path Find(const std::filesystem::path& relative) {
    const std::filesystem::path& folder = Folder();
    return folder.empty() ? relative : folder / relative;
}

void Forget() {
    std::lock_guard lock(g_Lock);
    g_Folder.reset();
}
}  // namespace engine::Resources
