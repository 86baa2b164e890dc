#include "platform/core/Settings.h"

#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/core/DataFolder.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"

// The file is one JSON object of key to value. A JSON integer is an int
// value, a JSON number with a fraction or exponent a float (floats are always
// written with a point, so the kind survives the round trip), a JSON string a
// string. Anything else in the file makes the whole file count as corrupt:
// this program never writes such a file, so it was damaged, and guessing at
// the rest would hand out values nobody stored.

namespace engine::Settings {
namespace {
using Value = std::variant<int, float, std::string>;
using Store = std::map<std::string, Value, std::less<>>;

// Far above anything the game stores; a larger file is damage, not settings.
constexpr std::size_t kMaxFileBytes = 1u << 20;

Store g_Store;
bool g_Loaded = false;
bool g_Dirty = false;
// The file exists but could not be read, so the empty store in memory may
// differ from it even where nothing was set: a delete or a clear must still
// reach the file.
bool g_FileUnread = false;

void EnsureLoaded() {
    if (!g_Loaded) Load();
}

const Value* Find(std::string_view key) {
    EnsureLoaded();
    const auto it = g_Store.find(key);
    return it == g_Store.end() ? nullptr : &it->second;
}

void Put(std::string_view key, Value value) {
    EnsureLoaded();
    const auto it = g_Store.find(key);
    if (it != g_Store.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        g_Store.emplace(std::string(key), std::move(value));
    }
    g_Dirty = true;
}

// Fills `out` from the file's text; false with `reason` when it is not a store.
bool Parse(std::string_view text, Store& out, const char*& reason) {
    using Json::detail::ojson;
    ojson j;
    if (!Json::detail::Parse(text, j)) {
        reason = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    for (const auto& [key, v] : j.items()) {
        if (v.is_number_integer() || v.is_number_unsigned()) {
            int i = 0;
            if (!Json::detail::ReadInteger(v, i)) {
                reason = "an integer is out of range";
                return false;
            }
            out[key] = i;
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
                reason = "a number is out of range";
                return false;
            }
            out[key] = static_cast<float>(d);
        } else if (v.is_string()) {
            out[key] = v.get<std::string>();
        } else {
            reason = "a value is neither a number nor a text";
            return false;
        }
    }
    return true;
}

std::string Serialise() {
    Json::detail::ojson j = Json::detail::ojson::object();
    for (const auto& [key, value] : g_Store) {
        if (const int* i = std::get_if<int>(&value)) {
            j[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            j[key] = Json::detail::FloatForJson(*f);
        } else {
            j[key] = std::get<std::string>(value);
        }
    }
    return Json::detail::Dump(j);
}

// `replace` is for a file whose text was read and is damaged: nothing in it
// can be recovered, so the next save writes a good file over it even when
// nothing has changed, and the warning is not repeated on every launch. A file
// that could not be read at all (no permission, an I/O error, not a plain
// file, too large) may still hold the player's settings; it is kept until
// something is actually set, because refusing saves for good would lose every
// later change instead.
void StartEmpty(const std::string& why, bool replace) {
    g_Store.clear();
    g_Dirty = replace;
    g_FileUnread = !replace;
    Log::Warning(FileName, " ", why, "; starting with empty settings");
}
}  // namespace

int GetInt(std::string_view key, int defaultValue) {
    const Value* v = Find(key);
    if (const int* i = v ? std::get_if<int>(v) : nullptr) return *i;
    return defaultValue;
}

float GetFloat(std::string_view key, float defaultValue) {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (const float* f = std::get_if<float>(v)) return *f;
    // A hand-edited "1" for a volume is still the number the player meant.
    if (const int* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return defaultValue;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Find(key);
    if (const std::string* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return std::string(defaultValue);
}

void SetInt(std::string_view key, int value) { Put(key, value); }

void SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no form for it; storing it would spoil the whole file.
        Log::Warning("Setting ", key, " ignored: the value is not a finite number");
        return;
    }
    Put(key, value);
}

void SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool HasKey(std::string_view key) { return Find(key) != nullptr; }

void DeleteKey(std::string_view key) {
    EnsureLoaded();
    const auto it = g_Store.find(key);
    if (it == g_Store.end()) {
        if (g_FileUnread) g_Dirty = true;
        return;
    }
    g_Store.erase(it);
    g_Dirty = true;
}

void DeleteAll() {
    EnsureLoaded();
    if (g_Store.empty() && !g_FileUnread) return;
    g_Store.clear();
    g_Dirty = true;
}

bool Save() {
    EnsureLoaded();
    if (!g_Dirty) return true;
    try {
        const std::string text = Serialise();
        // A folder that cannot be made fails the write itself, logged and
        // counted there.
        if (!DataFolder::WriteFileAtomic(DataFolder::Path() / FileName, text)) return false;
    } catch (...) {
        Log::Warning("Cannot save ", FileName, ": out of memory");
        return false;
    }
    g_Dirty = false;
    g_FileUnread = false;
    return true;
}

void Load() {
    g_Loaded = true;
    g_Store.clear();
    g_Dirty = false;
    g_FileUnread = false;
    try {
        std::string text;
        std::string reason;
        switch (DataFolder::ReadFile(DataFolder::Path() / FileName, kMaxFileBytes, text, reason)) {
            case DataFolder::ReadStatus::Missing: return;
            case DataFolder::ReadStatus::Failed: StartEmpty("cannot be read (" + reason + ")", false); return;
            case DataFolder::ReadStatus::Ok: break;
        }
        LoadFromText(text);
    } catch (...) {
        StartEmpty("cannot be read (out of memory)", false);
    }
}

bool LoadFromText(std::string_view text) {
    g_Loaded = true;
    g_Dirty = false;
    g_FileUnread = false;
    Store parsed;
    const char* reason = "";
    bool ok = false;
    try {
        ok = Parse(text, parsed, reason);
    } catch (...) {
        reason = "unreadable";
    }
    if (!ok) {
        StartEmpty(std::string("is corrupt (") + reason + ")", true);
        return false;
    }
    g_Store = std::move(parsed);
    return true;
}

}  // namespace engine::Settings
