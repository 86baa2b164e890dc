#include "platform/core/JsonRecord.h"

#include <charconv>

namespace engine::Json {
namespace {
thread_local const char* t_LastError = "";
}

const char* LastError() { return t_LastError; }

namespace detail {
void SetLastError(const char* reason) { t_LastError = reason; }

double FloatForJson(float value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double wide = static_cast<double>(value);
    std::from_chars(buffer, written.ptr, wide);
    return wide;
}

bool Parse(std::string_view text, ojson& out) {
    // An ordered object checks each new key against all earlier ones, so a
    // hostile file of tens of thousands of members would take many seconds to
    // read. Records and the settings store hold a few dozen: past the cap the
    // parser stores nothing more and the text is refused.
    constexpr std::size_t kMaxMembers = 10000;
    std::size_t members = 0;
    bool tooMany = false;
    const ojson::parser_callback_t limit = [&](int, ojson::parse_event_t event, ojson&) {
        if (event == ojson::parse_event_t::key && ++members > kMaxMembers) tooMany = true;
        return !tooMany;
    };
    out = ojson::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
    if (tooMany) {
        out = ojson::value_t::discarded;
        return false;
    }
    return !out.is_discarded();
}

std::string Dump(const ojson& j) {
    // Replacing bad UTF-8 (a string field filled from outside) instead of
    // throwing keeps every written file valid UTF-8.
    return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}
}  // namespace detail
}  // namespace engine::Json
