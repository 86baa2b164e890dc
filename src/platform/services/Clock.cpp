#include "platform/services/Clock.h"

#include <cstdio>
#include <ctime>

namespace engine::Clock {

namespace {
constexpr int kLastYear = 2199;

std::function<TimePoint()>& Injected() {
    static std::function<TimePoint()> now;
    return now;
}

std::tm LocalTm(TimePoint t) {
    const std::time_t c = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&c, &tm);
    return tm;
}
}  // namespace

TimePoint Now() { return Injected() ? Injected()() : std::chrono::system_clock::now(); }

void SetNowForTests(std::function<TimePoint()> now) { Injected() = std::move(now); }

std::string ToText(TimePoint t) {
    const std::tm tm = LocalTm(t);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

TimePoint Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // The C structure counts years from 1900 and months from 0, so December 2026 is stored as 126
    // and 11.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

std::optional<TimePoint> FromText(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS", every field in its range.
    if (text.size() != 19) return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' || !digits(8, 2, d) ||
        text[10] != ' ' || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi) || text[16] != ':' ||
        !digits(17, 2, s)) {
        return std::nullopt;
    }
    // The clock counts nanoseconds in 64 bits, which run out in 2262: a later
    // date has no time point, so a stored one is no date.
    if (y < 1970 || y > kLastYear || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    const TimePoint t = Local(y, mo, d, h, mi, s);
    // mktime rolls 31 February over into March: such a text is no date.
    const std::tm back = LocalTm(t);
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;
    return t;
}

int Weekday(TimePoint t) { return LocalTm(t).tm_wday; }

}  // namespace engine::Clock
