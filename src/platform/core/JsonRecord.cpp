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
    out = ojson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    return !out.is_discarded();
}

std::string Dump(const ojson& j) {
    // Replacing bad UTF-8 (a string field filled from outside) instead of
    // throwing keeps every written file valid UTF-8.
    return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}
}  // namespace detail
}  // namespace engine::Json
