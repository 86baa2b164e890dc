#pragma once
// The two calls for reading and writing a plain record as compact JSON,
// without the JSON library. A record's header announces them with
//   PIBBET_JSON_DECLARE(Tarnwick::SaveFloat);   // at global scope
// and its .cpp defines them with PIBBET_JSON_RECORD (see JsonRecord.h), so
// any file that includes the header may call them on the record.

#include <string>
#include <string_view>

namespace engine::Json {
// Compact JSON text of `value`; empty when it cannot be written (a float field
// that is not finite has no JSON form), so nothing broken reaches a file.
template <class T>
std::string ToString(const T& value);

// Parses `text` into a freshly constructed T and moves it into `out`.
// Members missing from the text keep T's construction defaults; unknown
// members are ignored. Text that is not JSON, is not an object, or holds a
// member of the wrong type (or a number the field cannot hold) fails and
// leaves `out` untouched. Never throws.
template <class T>
bool FromString(std::string_view text, T& out);

// Why the last FromString on this thread failed, for log lines.
const char* LastError();
}  // namespace engine::Json

#define PIBBET_JSON_DECLARE(Type)                                         \
    template <>                                                           \
    std::string engine::Json::ToString<Type>(const Type&);                \
    template <>                                                           \
    bool engine::Json::FromString<Type>(std::string_view, Type&)
