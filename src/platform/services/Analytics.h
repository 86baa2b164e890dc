#pragma once
// The analytics service as the game sees it: named events with text
// parameters. This stand-in keeps the events of the session in memory (for
// tests and the run summary) and writes each one as a log line; nothing
// leaves the machine.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::Analytics {

// Parameters in the order the caller built them.
using Parameters = std::vector<std::pair<std::string, std::string>>;

struct Event {
    std::string name;
    Parameters parameters;
};

// Records one event and logs it as "analytics: <name> key=value ...".
void LogEvent(std::string_view name, const Parameters& parameters = {});

// The events recorded so far, oldest first. Only the latest kMaxRecorded are
// kept, so a long session cannot grow the record without bound.
inline constexpr std::size_t kMaxRecorded = 256;
const std::vector<Event>& Recorded();
// Events of `name` recorded so far.
int Count(std::string_view name);
void ClearRecorded();

}  // namespace engine::Analytics
