/*
 * Turns script text into a time-sorted queue of checked events and plays them through handlers
 * looked up by type name. LoadText measures the text, parses it, checks each event against the
 * registered types, sorts the result and only then replaces the queue; LoadFile reads a file and
 * hands its text over. Attach adds a hook that passes due events to Fire, which runs the observer
 * and then the handler. The types, queue, position and observer are globals shared by all worlds,
 * and types must be registered before a script using them is loaded.
 */
#include "platform/core/Script.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {
struct Pending {
    double t;
    nlohmann::json event;
};
struct EventType {
    std::vector<Script::Field> fields;
    Script::Handler handler;
};
// The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, EventType, std::less<>> g_Types;
std::vector<Pending> g_Events;
// Index of the next event to fire. It never exceeds g_Events.size(), which PendingEvents relies on
// for its unsigned subtraction, so whoever replaces or empties the queue resets it too.
std::size_t g_Next = 0;
Script::Handler g_Observer;

// Texts from the file go into one-line messages: escaped, so a newline or a
// control character in them cannot break the line, and shortened.
std::string Quote(const std::string& text) {
    constexpr std::size_t kLongest = 40;
    // The cut at 40 bytes may split a UTF-8 character, and dump would throw on the broken tail;
    // the replace handler writes a replacement character instead.
    std::string shown = nlohmann::json(text.substr(0, kLongest)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Goes in before the closing quote, so the dots sit inside the quoted text.
    if (text.size() > kLongest) shown.insert(shown.size() - 1, "...");
    return shown;
}

const char* KindName(Script::FieldKind kind) {
    switch (kind) {
        case Script::FieldKind::Number: return "a number";
        case Script::FieldKind::Integer: return "a whole number";
        case Script::FieldKind::Text: return "a text";
    }
    return "a value";
}

const char* JsonKindName(const nlohmann::json& v) {
    if (v.is_string()) return "a text";
    // Whole numbers are tested first because is_number() is true for them as well.
    if (v.is_number_integer() || v.is_number_unsigned()) return "a whole number";
    if (v.is_number()) return "a number";
    if (v.is_boolean()) return "true or false";
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    return "an object";
}

// Checks size and nesting while the text is read, stopping at the first
// step past a limit. Events are the values directly inside the top array.
struct Limits {
    using json = nlohmann::json;
    int depth = 0;
    std::size_t events = 0;
    bool tooDeep = false;

    // The outer array arrives at depth 0 and is not counted. In [{"t":0},{"t":1}] each object
    // arrives at depth 1 and counts, while the numbers inside arrive at depth 2 and do not, giving
    // two events.
    bool Value() {
        if (depth == 1) ++events;
        return events <= Script::kMaxEvents;
    }
    // A container counts as a value at the depth it sits in, before the depth grows. With a limit
    // of 16, the 17th nested opening sets tooDeep and stops the reading.
    bool Open() {
        if (!Value()) return false;
        tooDeep = ++depth > Script::kMaxDepth;
        return !tooDeep;
    }
    bool Close() {
        --depth;
        return true;
    }
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(); }
    bool key(json::string_t&) { return true; }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

// Empty when `v` is a fit value for `field`, else why not.
std::string CheckField(const Script::Field& field, const nlohmann::json& v) {
    const std::string name = "\"" + field.name + "\"";
    switch (field.kind) {
        case Script::FieldKind::Number:
            if (!v.is_number()) return name + " must be a number, not " + JsonKindName(v);
            // A double such as 1e39 is finite but would not fit a float, so the bound is FLT_MAX.
            if (const double d = v.get<double>(); !std::isfinite(d) || std::fabs(d) > FLT_MAX)
                return name + " is out of range";
            return {};
        case Script::FieldKind::Integer:
            if (!v.is_number_integer() && !v.is_number_unsigned())
                return name + " must be a whole number, not " + JsonKindName(v);
            // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed
            // 64-bit number would become -1 and pass.
            if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                                       : v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX)
                return name + " is out of range";
            return {};
        case Script::FieldKind::Text: {
            if (!v.is_string()) return name + " must be a text, not " + JsonKindName(v);
            const auto& text = v.get_ref<const std::string&>();
            // The test runs before the choices, so a field that has both must satisfy both.
            if (field.accepts && !field.accepts(text)) return name + " must be " + field.expected + ", not " + Quote(text);
            if (field.choices.empty()) return {};
            if (std::find(field.choices.begin(), field.choices.end(), text) != field.choices.end()) return {};
            std::string list;
            for (const auto& c : field.choices) list += (list.empty() ? "" : ", ") + c;
            return name + " must be one of " + list + ", not " + Quote(text);
        }
    }
    return {};
}

// Empty when event `e` is well formed, else the reason.
std::string CheckEvent(const nlohmann::json& e) {
    if (!e.is_object()) return "must be an object, not " + std::string(JsonKindName(e));
    const auto t = e.find("t");
    if (t == e.end()) return "has no time \"t\"";
    if (!t->is_number()) return "\"t\" must be a number, not " + std::string(JsonKindName(*t));
    // Written as a negated >= so that a NaN would be refused too.
    if (const double seconds = t->get<double>(); !(seconds >= 0.0) || seconds > 1e7) return "\"t\" is out of range";
    const auto type = e.find("type");
    if (type == e.end()) return "has no \"type\"";
    if (!type->is_string()) return "\"type\" must be a text, not " + std::string(JsonKindName(*type));
    const auto known = g_Types.find(type->get_ref<const std::string&>());
    if (known == g_Types.end()) return "has an unknown type " + Quote(type->get<std::string>());
    const auto& fields = known->second.fields;
    for (const auto& [key, value] : e.items()) {
        if (key == "t" || key == "type") continue;
        // A named copy: clang 14 cannot capture a structured binding.
        const std::string& name = key;
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const Script::Field& f) { return f.name == name; });
        if (field == fields.end()) return "has an unknown field " + Quote(key) + " for " + Quote(known->first);
        // An explicit null is checked like any other value and fails, even for an optional field;
        // leaving the field out is the way to omit it.
        if (std::string why = CheckField(*field, value); !why.empty()) return why;
    }
    // The loop above sees only the fields that are present, so missing required ones need this
    // second pass.
    for (const auto& field : fields) {
        if (field.required && !e.contains(field.name))
            return "needs " + std::string(KindName(field.kind)) + " \"" + field.name + "\" for " + Quote(known->first);
    }
    return {};
}
}  // namespace

void Script::RegisterEvent(std::string type, std::vector<Field> fields, Handler handler) {
    // Registering a type again replaces its fields and handler. Events already loaded are not
    // checked again.
    g_Types[std::move(type)] = EventType{std::move(fields), std::move(handler)};
}

bool Script::HasEvent(std::string_view type) { return g_Types.find(type) != g_Types.end(); }

bool Script::LoadText(std::string_view text, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = "script is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    // The limits are checked by a first pass that builds nothing, so a script
    // far too long or too deep costs no memory; only a script within them is
    // then read into values. (The reader's filtering callback is no help
    // here: it rescans the whole array after every event, which is
    // quadratic in the number of events.)
    Limits limits;
    const bool wellFormed = nlohmann::json::sax_parse(text.begin(), text.end(), &limits);
    // sax_parse returns false for a passed limit as well as for bad syntax, so the limits are
    // looked at first to give the right reason.
    if (limits.tooDeep) {
        error = "script nests arrays or objects more than " + std::to_string(kMaxDepth) + " deep";
        return false;
    }
    if (limits.events > kMaxEvents) {
        error = "script has more than " + std::to_string(kMaxEvents) + " events";
        return false;
    }
    nlohmann::json doc = wellFormed ? nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false)
                                    : nlohmann::json(nlohmann::json::value_t::discarded);
    if (doc.is_discarded()) {
        error = "script is not valid JSON";
        return false;
    }
    if (!doc.is_array()) {
        error = "script must be a JSON array of events";
        return false;
    }
    std::vector<Pending> loaded;
    loaded.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (std::string why = CheckEvent(doc[i]); !why.empty()) {
            // The index counts from zero in file order, since sorting comes later. Returning here
            // leaves the previously loaded script and its position untouched.
            error = "script event " + std::to_string(i) + " " + why;
            return false;
        }
        // Braced initialisers are evaluated left to right, so the time is read before the event is
        // moved away.
        loaded.push_back({doc[i]["t"].get<double>(), std::move(doc[i])});
    }
    // Stable: events of the same time keep their file order.
    std::stable_sort(loaded.begin(), loaded.end(), [](const Pending& a, const Pending& b) { return a.t < b.t; });
    g_Events = std::move(loaded);
    g_Next = 0;
    return true;
}

bool Script::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    std::string reason;
    switch (DataFolder::ReadFile(file, kMaxFileBytes, text, reason)) {
        case DataFolder::ReadStatus::Missing: error = "cannot read script " + file.string() + ": no such file"; return false;
        case DataFolder::ReadStatus::Failed:
            if (reason == DataFolder::kTooLarge) reason = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            error = "cannot read script " + file.string() + ": " + reason;
            return false;
        case DataFolder::ReadStatus::Ok: break;
    }
    if (!LoadText(text, error)) {
        error = file.filename().string() + ": " + error;
        return false;
    }
    return true;
}

void Script::Attach(World& world) {
    world.AddHook(FrameStage::Input, [&world] {
        // The small slack absorbs rounding in the clock: ten steps of 0.1 add up to
        // 0.9999999999999999, and an event at 1 still fires on that frame.
        const double now = world.GetTime().realTime + 1e-9;
        while (g_Next < g_Events.size() && g_Events[g_Next].t <= now) {
            // The position moves on before the handler runs, so PendingEvents called from a
            // handler no longer counts the current event.
            Script::Fire(g_Events[g_Next++].event);
        }
    }, -100);
}

std::size_t Script::PendingEvents() { return g_Events.size() - g_Next; }

void Script::SetObserver(Handler observer) { g_Observer = std::move(observer); }

std::string Script::Check(const nlohmann::json& event) { return CheckEvent(event); }

// Does no checking itself: the event must hold a text "type", as Check ensures. The observer is
// called even when the type has no handler or is no longer registered.
void Script::Fire(const nlohmann::json& event) {
    if (g_Observer) g_Observer(event);
    auto it = g_Types.find(event["type"].get_ref<const std::string&>());
    if (it != g_Types.end() && it->second.handler) it->second.handler(event);
}

// The observer is kept; only SetObserver changes it.
void Script::Clear() {
    g_Events.clear();
    g_Next = 0;
    g_Types.clear();
}

}  // namespace engine
