#include "platform/services/RemoteConfig.h"

#include <climits>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

namespace engine::RemoteConfig {

namespace {
std::map<std::string, long long, std::less<>>& Values() {
    static std::map<std::string, long long, std::less<>> values;
    return values;
}
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}
// Remote files are small; anything larger is not ours.
constexpr std::size_t kMaxBytes = 64 * 1024;
}  // namespace

void Load() {
    Loaded() = true;
    Values().clear();
    const std::filesystem::path file = DataFolder::Path() / kFileName;
    std::string text, reason;
    switch (DataFolder::ReadFile(file, kMaxBytes, text, reason, DataFolder::Links::Refuse)) {
        case DataFolder::ReadStatus::Missing: return;
        case DataFolder::ReadStatus::Failed:
            Log::Warning("Remote configuration ", kFileName, " cannot be read (", reason, "); using the defaults");
            return;
        case DataFolder::ReadStatus::Ok: break;
    }
    LoadFromText(text);
}

void LoadFromText(std::string_view text) {
    Loaded() = true;
    Values().clear();
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("Remote configuration ", kFileName, " is not a JSON object; using the defaults");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        // A whole number past what a long long holds is held at its largest,
        // not wrapped round to a negative one.
        if (value.is_number_unsigned()) {
            const auto v = value.get<unsigned long long>();
            Values()[key] = v > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(v);
        } else if (value.is_number_integer()) {
            Values()[key] = value.get<long long>();
        }
    }
}

int GetInt(std::string_view key, int defaultValue) {
    if (!Loaded()) Load();
    const auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    // Held at the ends of an int rather than dropped: a wait of "forever"
    // stays the longest wait there is.
    if (it->second > INT32_MAX) return INT32_MAX;
    if (it->second < INT32_MIN) return INT32_MIN;
    return static_cast<int>(it->second);
}

}  // namespace engine::RemoteConfig
