#pragma once
// The two analytics services as the game sees them: named events with text
// parameters. These stand-ins keep the events of the session in memory (for
// tests and the run summary) and, once a service is initialised and the
// player's consent allows it, append each event as one JSON line to
// "analytics.jsonl" in the data folder. Nothing leaves the machine.
//
// Consent: nothing is written before the splash's consent was given, and
// nothing ever for a player under the child-protection age. A line holds the
// service, the event's name and its parameters, nothing else: no id, no
// time, no device.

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

enum class Service { First, Second };

// The file the services append to, in the data folder.
inline constexpr const char* kFileName = "analytics.jsonl";
// No event carries more than this many parameters (the run report's five),
// nor a value longer than kMaxValue characters; the rest is left out.
inline constexpr std::size_t kMaxParameters = 5;
inline constexpr std::size_t kMaxValue = 64;

// The first service takes an API key; the second none.
void Initialize(std::string_view apiKey);
void InitializeSecond();
bool IsInitialized(Service service);
// The key the first service was initialised with (empty before).
const std::string& ApiKey();

// What the player agreed to: `userConsent` as asked on the splash and
// `childProtectionConsent` true only above the child-protection age. Both
// must hold before anything is written.
void SetConsent(bool userConsent, bool childProtectionConsent);
bool MayWrite();

// Records one event, logs it as "analytics: <name> key=value ...", and
// appends it for each initialised service when consent allows it.
void LogEvent(std::string_view name, const Parameters& parameters = {});

// The events recorded so far, oldest first. Only the latest kMaxRecorded are
// kept, so a long session cannot grow the record without bound.
inline constexpr std::size_t kMaxRecorded = 256;
const std::vector<Event>& Recorded();
// Events of `name` recorded so far.
int Count(std::string_view name);
void ClearRecorded();
// Lines appended to the file this session.
int WrittenLines();

// Back to the state before any Initialize and consent (tests, new sessions).
void Shutdown();

}  // namespace engine::Analytics
