#pragma once
// The date and time of day, for the waits that last across launches (advert
// cooldowns): local time, injectable so tests choose "now", and stored as
// text in the settings store. Stored texts are read back strictly: a text
// that is not a date in our form (an older build's, a hand-edited file)
// reads as no date at all, and each caller decides what that means.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Clock {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint Now();
// Tests: a fixed or stepped "now"; an empty function restores the system clock.
void SetNowForTests(std::function<TimePoint()> now);

// "2026-12-24 12:05:00", local time, to the second.
std::string ToText(TimePoint t);
std::optional<TimePoint> FromText(std::string_view text);
// A local date and time to a time point (tests and defaults).
TimePoint Local(int year, int month, int day, int hour, int minute, int second = 0);
// 0 Sunday ... 6 Saturday, of `t` in local time.
int Weekday(TimePoint t);

}  // namespace engine::Clock
