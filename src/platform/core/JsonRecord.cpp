#include "platform/core/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::Json {
namespace {
thread_local const char* t_LastError = "";
}

const char* LastError() { return t_LastError; }

namespace detail {
void SetLastError(const char* reason) { t_LastError = reason; }

double FloatForJson(float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double wide = static_cast<double>(value);
    std::from_chars(buffer, written.ptr, wide);
    return wide;
#else
    // A library without floating-point to_chars: the fewest digits that read
    // back as the same float, found by trying (nine always do).
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[64];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return std::strtod(buffer, nullptr);
#endif
}

namespace {
// Records and the settings store hold a few dozen members a few levels deep.
// An ordered object checks each new key against all earlier ones, so tens
// of thousands of members would take many seconds to read; and the reader's
// filtering callback rescans the enclosing array after every object, so a
// file of a few hundred thousand "{}," would take minutes. The limits are
// therefore checked by a first pass that builds nothing.
constexpr std::size_t kMaxMembers = 10000;
constexpr int kMaxDepth = 64;

struct Limits {
    std::size_t members = 0;
    int depth = 0;
    bool exceeded = false;
    const char* why = "not valid JSON";

    bool Value() { return true; }
    bool Open() {
        exceeded = ++depth > kMaxDepth;
        if (exceeded) why = "nested more than 64 deep";
        return !exceeded;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(ojson::number_integer_t) { return true; }
    bool number_unsigned(ojson::number_unsigned_t) { return true; }
    bool number_float(ojson::number_float_t, const ojson::string_t&) { return true; }
    bool string(ojson::string_t&) { return true; }
    bool binary(ojson::binary_t&) { return true; }
    bool start_object(std::size_t) { return Open(); }
    bool key(ojson::string_t&) {
        exceeded = ++members > kMaxMembers;
        if (exceeded) why = "more than 10000 members";
        return !exceeded;
    }
    bool end_object() {
        --depth;
        return true;
    }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};
}  // namespace

bool Parse(std::string_view text, ojson& out) {
    Limits limits;
    if (!ojson::sax_parse(text.begin(), text.end(), &limits) || limits.exceeded) {
        SetLastError(limits.why);
        out = ojson::value_t::discarded;
        return false;
    }
    out = ojson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) SetLastError("not valid JSON");
    return !out.is_discarded();
}

std::string Dump(const ojson& j) {
    // Replacing bad UTF-8 (a string field filled from outside) instead of
    // throwing keeps every written file valid UTF-8.
    return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}
}  // namespace detail
}  // namespace engine::Json
