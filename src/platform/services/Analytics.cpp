#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

namespace engine::Analytics {

namespace {
std::vector<Event>& Store() {
    static std::vector<Event> events;
    return events;
}
}  // namespace

void LogEvent(std::string_view name, const Parameters& parameters) {
    std::string line = "analytics: ";
    line += name;
    for (const auto& [key, value] : parameters) {
        line += ' ';
        line += key;
        line += '=';
        line += value;
    }
    Log::Write(LogLevel::Info, line);
    std::vector<Event>& events = Store();
    if (events.size() >= kMaxRecorded) events.erase(events.begin());
    events.push_back(Event{std::string(name), parameters});
}

const std::vector<Event>& Recorded() { return Store(); }

int Count(std::string_view name) {
    int n = 0;
    for (const Event& e : Store()) {
        if (e.name == name) ++n;
    }
    return n;
}

void ClearRecorded() { Store().clear(); }

}  // namespace engine::Analytics
