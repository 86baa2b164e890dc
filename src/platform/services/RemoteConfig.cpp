/*
 * Reads whole-number settings from a JSON file into a map and answers lookups from it. GetInt
 * loads the file on first use, and a later Load replaces everything read before.
 */
#include "platform/services/RemoteConfig.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

namespace engine::RemoteConfig {

namespace {
// The transparent comparator lets GetInt look up a string_view without building a std::string.
std::map<std::string, long long, std::less<>>& Values() {
    static std::map<std::string, long long, std::less<>> values;
    return values;
}
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}
// Remote files are small; anything larger is not ours.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;
}  // namespace

void Load() {
    // Set before reading, so a missing or broken file is not tried again on every GetInt.
    Loaded() = true;
    Values().clear();
    const std::filesystem::path file = DataFolder::Path() / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBytes) {
        Log::Warning("Remote configuration: ", file.string(), " is unreadable or too large; using the defaults");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("Remote configuration: ", file.string(), " is not a JSON object; using the defaults");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (value.is_number_integer()) Values()[key] = value.get<long long>();
    }
}

int GetInt(std::string_view key, int defaultValue) {
    if (!Loaded()) Load();
    const auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    // A number that does not fit an int, such as 3000000000, gives the default instead of a
    // wrapped value.
    if (it->second > INT32_MAX || it->second < INT32_MIN) return defaultValue;
    return static_cast<int>(it->second);
}

}  // namespace engine::RemoteConfig
