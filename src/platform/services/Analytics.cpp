/*
 * Logs and records named events, then appends them as JSON lines to a file in the data folder. All
 * state sits in one State object behind S(), so the functions work on the same flags, record and
 * counters. LogEvent is the path in: it logs and records first, and calls Append for each
 * initialised service only if MayWrite allows it. Initialize and SetConsent therefore have to come
 * before an event that should reach the file, because events recorded earlier are not written
 * afterwards.
 */
#include "platform/services/Analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

namespace engine::Analytics {

namespace {
// The member defaults are the state before any start-up call. Shutdown assigns a fresh State, so a
// new member needs a default that means "not set up".
struct State {
    std::vector<Event> events;
    bool first = false, second = false;
    std::string key;
    bool userConsent = false, childProtectionConsent = false;
    int written = 0;
    bool warned = false;
};
State& S() {
    static State s;
    return s;
}

void Append(const char* service, std::string_view name, const Parameters& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    std::size_t n = 0;
    for (const auto& [key, value] : parameters) {
        // The sixth pair ends the loop: with seven parameters, n is 5 when the sixth is reached
        // and five are kept.
        if (n++ == kMaxParameters) break;
        // The limit counts bytes, so a cut at 64 can split a multi-byte character; the replacement
        // handler below deals with the broken rest.
        params[key] = value.size() > kMaxValue ? value.substr(0, kMaxValue) : value;
    }
    nlohmann::ordered_json line;
    line["service"] = service;
    line["event"] = std::string(name);
    line["parameters"] = std::move(params);
    // Replacement characters for broken UTF-8 in a value: a malformed
    // segment name must not stop the line from being written.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!DataFolder::Ensure()) return;
    const std::filesystem::path file = DataFolder::Path() / kFileName;
    std::FILE* out = std::fopen(file.c_str(), "ab");
    // A failed open or a short write both leave ok false, and the file is still closed below if it
    // was opened.
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose flushes: a full disk shows up here.
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
        // One warning per session: warned stays set until Shutdown, so a full disk does not add a
        // log line for each event.
        if (!S().warned) Log::Warning("Analytics: could not write ", file.string());
        S().warned = true;
        return;
    }
    ++S().written;
}
}  // namespace

void Initialize(std::string_view apiKey) {
    S().first = true;
    S().key = std::string(apiKey);
    Log::Info("Analytics initialised (", apiKey.empty() ? "no key" : "key set", ")");
}

const std::string& ApiKey() { return S().key; }

void InitializeSecond() { S().second = true; }

bool IsInitialized(Service service) { return service == Service::First ? S().first : S().second; }

void SetConsent(bool userConsent, bool childProtectionConsent) {
    S().userConsent = userConsent;
    S().childProtectionConsent = childProtectionConsent;
}

bool MayWrite() { return S().userConsent && S().childProtectionConsent; }

// The log line and the record are made whatever the consent is, and hold the parameters uncut; the
// limits on number and length apply only in Append.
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
    std::vector<Event>& events = S().events;
    if (events.size() >= kMaxRecorded) events.erase(events.begin());
    events.push_back(Event{std::string(name), parameters});
    if (!MayWrite()) return;
    // With both services initialised one event gives two lines, so WrittenLines grows by two.
    if (S().first) Append("first", name, parameters);
    if (S().second) Append("second", name, parameters);
}

const std::vector<Event>& Recorded() { return S().events; }

int Count(std::string_view name) {
    int n = 0;
    for (const Event& e : S().events) {
        if (e.name == name) ++n;
    }
    return n;
}

void ClearRecorded() { S().events.clear(); }

int WrittenLines() { return S().written; }

void Shutdown() { S() = State{}; }

}  // namespace engine::Analytics
