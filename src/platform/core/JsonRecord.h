#pragma once
// Declaring a plain record's fields once for JSON. Include this only from
// .cpp files: it brings in the JSON library. Headers that only read or write
// records include JsonRecordFwd.h.
//
//   // in SaveFloat.cpp, at global scope, with the fully qualified type name:
//   PIBBET_JSON_RECORD(Tarnwick::SaveFloat, value);
//
// The line defines engine::Json::ToString<Type> and FromString<Type>; the
// record's header announces them with PIBBET_JSON_DECLARE. Fields
// may be bool, integers, float, double, enums (as their number),
// std::string, std::vector of these, or another record declared earlier in
// the same file. Members are written in field order, without spaces.

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonRecordFwd.h"

namespace engine::Json {

// Specialised for each record by PIBBET_JSON_RECORD.
template <class T>
struct Fields;

namespace detail {
using nlohmann::json;
// Keeps member order as declared, so files read like the record.
using ojson = nlohmann::ordered_json;

void SetLastError(const char* reason);
// Shortest text of a float that reads back to the same float, so a saved 0.1
// is "0.1" rather than the 17 digits of its double.
double FloatForJson(float value);

// A double as the float it rounds to: false for values that round to no
// finite float. That includes everything up to halfway between the largest
// float and the next power of two, so FLT_MAX written as its shortest text
// (3.4028235e+38, a hair above it as a double) reads back as FLT_MAX.
inline bool NarrowToFloat(double value, float& out) {
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (!std::isfinite(value) || std::fabs(value) >= kRoundsToInfinity) return false;
    constexpr double kLargest = static_cast<double>(std::numeric_limits<float>::max());
    if (std::fabs(value) > kLargest) out = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    else out = static_cast<float>(value);
    return true;
}

template <class T>
concept Record = requires { sizeof(Fields<T>); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
bool Write(ojson& j, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        j = value;
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T>) {
        j = value;
    } else if constexpr (std::is_same_v<T, float>) {
        if (!std::isfinite(value)) return false;
        j = FloatForJson(value);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!std::isfinite(value)) return false;
        j = value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = value;
    } else if constexpr (IsVector<T>::value) {
        j = ojson::array();
        for (const auto& item : value) {
            ojson element;
            if (!Write(element, item)) return false;
            j.push_back(std::move(element));
        }
    } else {
        static_assert(Record<T>, "field type has no JSON form: declare it with PIBBET_JSON_RECORD first");
        j = ojson::object();
        return Fields<T>::Write(j, value);
    }
    return true;
}

template <class Int>
bool ReadInteger(const ojson& j, Int& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            if (v < 0) return false;
            if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        } else {
            if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
                return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_float()) {
        // Some writers put 3.0 for 3; a fraction is a wrong type.
        const double v = j.get<double>();
        if (!std::isfinite(v) || v != std::floor(v)) return false;
        // The bounds are checked against powers of two, which doubles hold
        // exactly: the largest 64-bit value has no double and rounds up to one
        // past the range, and casting that is undefined.
        const double limit = std::ldexp(1.0, std::numeric_limits<Int>::digits);
        const double lowest = std::is_signed_v<Int> ? -limit : 0.0;
        if (v < lowest || v >= limit) return false;
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

template <class T>
bool Read(const ojson& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(j, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        return NarrowToFloat(j.get<double>(), out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        const double v = j.get<double>();
        if (!std::isfinite(v)) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T items;
        items.reserve(j.size());
        for (const auto& element : j) {
            typename T::value_type item{};
            if (!Read(element, item)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else {
        static_assert(Record<T>, "field type has no JSON form: declare it with PIBBET_JSON_RECORD first");
        if (!j.is_object()) return false;
        T fresh{};
        if (!Fields<T>::Read(j, fresh)) return false;
        out = std::move(fresh);
        return true;
    }
}

template <class T>
bool ReadMember(const ojson& object, const char* name, T& field) {
    const auto it = object.find(name);
    if (it == object.end()) return true;  // missing: keep the construction default
    return Read(*it, field);
}

// Parses without exceptions; false on text that is not one JSON value, or
// past the limits of a record (the last error then says which).
bool Parse(std::string_view text, ojson& out);
std::string Dump(const ojson& j);
}  // namespace detail

namespace detail {
template <class T>
std::string ToStringImpl(const T& value) {
    try {
        detail::ojson j = detail::ojson::object();
        if (!Fields<T>::Write(j, value)) return {};
        return detail::Dump(j);
    } catch (...) {
        return {};
    }
}

template <class T>
bool FromStringImpl(std::string_view text, T& out) {
    try {
        detail::ojson j;
        if (!detail::Parse(text, j)) return false;  // Parse says why
        if (!j.is_object()) {
            detail::SetLastError("not a JSON object");
            return false;
        }
        T fresh{};
        if (!Fields<T>::Read(j, fresh)) {
            detail::SetLastError("a member has the wrong type");
            return false;
        }
        out = std::move(fresh);
        return true;
    } catch (...) {
        detail::SetLastError("unreadable");
        return false;
    }
}
}  // namespace detail

}  // namespace engine::Json

// --- The declaring macro ---------------------------------------------------
// A bounded for-each over the field list (up to 64 fields).
#define PIBBET_JSON_PARENS ()
#define PIBBET_JSON_EXPAND(...) PIBBET_JSON_EXPAND4(PIBBET_JSON_EXPAND4(PIBBET_JSON_EXPAND4(__VA_ARGS__)))
#define PIBBET_JSON_EXPAND4(...) PIBBET_JSON_EXPAND3(PIBBET_JSON_EXPAND3(PIBBET_JSON_EXPAND3(__VA_ARGS__)))
#define PIBBET_JSON_EXPAND3(...) PIBBET_JSON_EXPAND2(PIBBET_JSON_EXPAND2(PIBBET_JSON_EXPAND2(__VA_ARGS__)))
#define PIBBET_JSON_EXPAND2(...) PIBBET_JSON_EXPAND1(PIBBET_JSON_EXPAND1(PIBBET_JSON_EXPAND1(__VA_ARGS__)))
#define PIBBET_JSON_EXPAND1(...) __VA_ARGS__
#define PIBBET_JSON_FOR_EACH(macro, ...) __VA_OPT__(PIBBET_JSON_EXPAND(PIBBET_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define PIBBET_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(PIBBET_JSON_FOR_EACH_AGAIN PIBBET_JSON_PARENS(macro, __VA_ARGS__))
#define PIBBET_JSON_FOR_EACH_AGAIN() PIBBET_JSON_FOR_EACH_STEP

#define PIBBET_JSON_WRITE_FIELD(field) \
    if (!::engine::Json::detail::Write(j[#field], record.field)) return false;
#define PIBBET_JSON_READ_FIELD(field) \
    if (!::engine::Json::detail::ReadMember(j, #field, record.field)) return false;

#define PIBBET_JSON_RECORD(Type, ...)                                                           \
    template <>                                                                                 \
    struct engine::Json::Fields<Type> {                                                         \
        static bool Write([[maybe_unused]] ::engine::Json::detail::ojson& j,                    \
                          [[maybe_unused]] const Type& record) {                                \
            PIBBET_JSON_FOR_EACH(PIBBET_JSON_WRITE_FIELD, __VA_ARGS__)                          \
            return true;                                                                        \
        }                                                                                       \
        static bool Read([[maybe_unused]] const ::engine::Json::detail::ojson& j,               \
                         [[maybe_unused]] Type& record) {                                       \
            PIBBET_JSON_FOR_EACH(PIBBET_JSON_READ_FIELD, __VA_ARGS__)                           \
            return true;                                                                        \
        }                                                                                       \
    };                                                                                          \
    template <>                                                                                 \
    std::string engine::Json::ToString<Type>(const Type& value) {                               \
        return ::engine::Json::detail::ToStringImpl(value);                                     \
    }                                                                                           \
    template <>                                                                                 \
    bool engine::Json::FromString<Type>(std::string_view text, Type & out) {                    \
        return ::engine::Json::detail::FromStringImpl(text, out);                               \
    }                                                                                           \
    static_assert(true, "")
