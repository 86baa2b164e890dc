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
// string. An entry of any other kind (true, null, an array, a number no int or
// float holds) was not written by this program: it is skipped with one log
// line naming its key, and kept as its exact text, so the next save writes it
// back as it was and nothing a person put there is lost. A file that is not a
// JSON object at all is moved aside to "settings.json.damaged" instead.

namespace engine::Settings {
namespace {
// An entry the store does not understand, as its text in the file.
struct Kept {
    std::string json;
    bool operator==(const Kept&) const = default;
};
using Value = std::variant<int, float, std::string, Kept>;
using Store = std::map<std::string, Value, std::less<>>;

// Far above anything the game stores; a larger file is damage, not settings.
constexpr std::size_t kMaxFileBytes = 1u << 20;
// Skipped entries each get a line up to this many; the rest are counted.
constexpr int kMostSkipLines = 20;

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
    if (it == g_Store.end() || std::holds_alternative<Kept>(it->second)) return nullptr;
    return &it->second;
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

std::size_t SkipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}

// The end of the JSON value starting at `i`: strings and brackets are skipped
// whole. Whether the value is well formed is checked afterwards, on its own.
std::size_t ValueEnd(std::string_view text, std::size_t i) {
    int depth = 0;
    bool inString = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) return i + 1;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;  // the end of the enclosing object
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            return i;
        }
    }
    return i;
}

// JSON's number grammar, whatever the number's size.
bool IsJsonNumber(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

enum class Kind { Usable, Odd, Broken };

// Sorts one member's value text: a value the store holds (then in `out`), a
// well-formed value it does not hold (`why` says what it is), or broken text.
Kind Classify(std::string_view raw, Value& out, const char*& why) {
    const nlohmann::json v = nlohmann::json::parse(raw, nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) {
        // The reader refuses numbers no double holds, though they are JSON.
        why = "a number too large for a setting";
        return IsJsonNumber(raw) ? Kind::Odd : Kind::Broken;
    }
    if (v.is_number_integer() || v.is_number_unsigned()) {
        int i = 0;
        why = "a whole number too large for a setting";
        if (!Json::detail::ReadInteger(v, i)) return Kind::Odd;
        out = i;
        return Kind::Usable;
    }
    if (v.is_number_float()) {
        float f = 0.f;
        why = "a number too large for a setting";
        if (!Json::detail::NarrowToFloat(v.get<double>(), f)) return Kind::Odd;
        out = f;
        return Kind::Usable;
    }
    if (v.is_string()) {
        out = v.get<std::string>();
        return Kind::Usable;
    }
    why = v.is_boolean() ? "true or false is not a number or a text"
          : v.is_null()  ? "null is not a number or a text"
                         : "a list or an object is not a number or a text";
    return Kind::Odd;
}

std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Fills `out` from the file's text, member by member, so that one entry the
// store cannot use costs only that entry; false with `reason` when the text
// is not a JSON object at all.
bool Parse(std::string_view text, Store& out, const char*& reason) {
    std::size_t i = SkipSpace(text, 0);
    if (i >= text.size() || text[i] != '{') {
        reason = nlohmann::json::accept(text) ? "not a JSON object" : "not valid JSON";
        return false;
    }
    reason = "not valid JSON";
    // Said only once the whole text has turned out to be an object.
    std::vector<std::string> skips;
    int skipped = 0;
    i = SkipSpace(text, i + 1);
    bool closed = i < text.size() && text[i] == '}';
    while (!closed) {
        if (i >= text.size() || text[i] != '"') return false;
        const std::size_t keyEnd = ValueEnd(text, i);
        const nlohmann::json key = nlohmann::json::parse(text.substr(i, keyEnd - i), nullptr, false);
        if (!key.is_string()) return false;
        i = SkipSpace(text, keyEnd);
        if (i >= text.size() || text[i] != ':') return false;
        i = SkipSpace(text, i + 1);
        const std::size_t end = ValueEnd(text, i);
        const std::string_view raw = text.substr(i, end - i);
        Value value;
        const char* why = "";
        switch (Classify(raw, value, why)) {
            case Kind::Broken: return false;
            case Kind::Odd:
                if (++skipped <= kMostSkipLines) {
                    skips.push_back(Log::Concat(FileName, ": skipped ", Quoted(key.get_ref<const std::string&>()), " (",
                                                why, "); it is kept in the file as it is"));
                }
                value = Kept{std::string(raw)};
                break;
            case Kind::Usable: break;
        }
        out[key.get<std::string>()] = std::move(value);
        i = SkipSpace(text, end);
        if (i < text.size() && text[i] == ',') {
            i = SkipSpace(text, i + 1);
        } else if (i < text.size() && text[i] == '}') {
            closed = true;
        } else {
            return false;
        }
    }
    if (SkipSpace(text, i + 1) != text.size()) return false;
    for (const auto& line : skips) Log::Warning(line);
    if (skipped > kMostSkipLines) {
        Log::Warning(FileName, ": skipped ", skipped - kMostSkipLines, " more entries of the same kinds; kept as they are");
    }
    return true;
}

std::string Serialise() {
    std::string text = "{";
    for (const auto& [key, value] : g_Store) {
        if (text.size() > 1) text += ',';
        text += Quoted(key);
        text += ':';
        if (const int* i = std::get_if<int>(&value)) {
            text += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            text += Json::detail::Dump(Json::detail::ojson(Json::detail::FloatForJson(*f)));
        } else if (const Kept* kept = std::get_if<Kept>(&value)) {
            text += kept->json;
        } else {
            text += Quoted(std::get<std::string>(value));
        }
    }
    return text + "}";
}

// `replace` is for a file whose text was read and is damaged: it has been
// moved aside if it could be, so the next save writes a good file even when
// nothing has changed, and the warning is not repeated on every launch. A
// file that could not be read at all (no permission, an I/O error, not a
// plain file, too large) may still hold the player's settings; it is kept
// until something is actually set, because refusing saves for good would
// lose every later change instead.
void StartEmpty(const std::string& why, bool replace) {
    g_Store.clear();
    g_Dirty = replace;
    g_FileUnread = !replace;
    Log::Warning(FileName, " ", why, "; starting with empty settings");
}
}  // namespace

int GetInt(std::string_view key, int defaultValue) {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (const int* i = std::get_if<int>(v)) return *i;
    // "1.0" for a count is still the 1 somebody meant; a fraction is not.
    if (const float* f = std::get_if<float>(v)) {
        if (*f == std::floor(*f) && std::fabs(*f) <= 2147483520.f) return static_cast<int>(*f);
    }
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
        const auto file = DataFolder::Path() / FileName;
        switch (DataFolder::ReadFile(file, kMaxFileBytes, text, reason, DataFolder::Links::Refuse)) {
            case DataFolder::ReadStatus::Missing: return;
            case DataFolder::ReadStatus::Failed: StartEmpty("cannot be read (" + reason + ")", false); return;
            case DataFolder::ReadStatus::Ok: break;
        }
        if (SkipSpace(text, 0) == text.size()) {
            StartEmpty("is empty", true);  // nothing in it to recover
            return;
        }
        Store parsed;
        const char* why = "";
        if (Parse(text, parsed, why)) {
            g_Store = std::move(parsed);
            return;
        }
        std::string aside;
        const std::string moved = DataFolder::MoveAside(file, aside)
                                      ? "; moved aside to " + aside
                                      : "; it could not be moved aside (" + aside + ") and the next save replaces it";
        StartEmpty(std::string("is damaged (") + why + ")" + moved, true);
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
        StartEmpty(std::string("is damaged (") + reason + ")", true);
        return false;
    }
    g_Store = std::move(parsed);
    return true;
}

}  // namespace engine::Settings
