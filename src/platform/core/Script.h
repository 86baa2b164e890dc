#pragma once
// Timed events for scripted runs (headless, offscreen and windowed alike): a
// JSON array of objects with a time "t" (seconds of real time since start) and
// a "type". Each type is handled by whoever registered it (the game registers
// "command", input registers the pointer and key events). Events fire in the input stage of the first frame
// whose time has reached theirs, in file order.
//
// A script comes from outside, so it is checked whole when it is loaded:
// every field of every event against the fields its type declares. A handler
// only ever sees an event whose declared fields have their declared types.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace engine::Script {
using Handler = std::function<void(const nlohmann::json& event)>;

enum class FieldKind {
    Number,   // any finite number a float holds
    Integer,  // a whole number an int holds
    Text,
};

struct Field {
    std::string name;
    FieldKind kind = FieldKind::Number;
    bool required = false;
    // For texts: the values accepted, empty for any text.
    std::vector<std::string> choices = {};
    // Or, for texts of an open set (key names): a test and what it expects.
    bool (*accepts)(std::string_view text) = nullptr;
    std::string expected = {};
};

// Limits on what a script may be: a few minutes of scripted play is a few
// thousand events, so these only stop files that are not scripts at all.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;  // 4 MiB
inline constexpr std::size_t kMaxEvents = 100000;
inline constexpr int kMaxDepth = 16;  // arrays and objects inside each other

// `fields` lists what an event of `type` may hold besides "t" and "type".
void RegisterEvent(std::string type, std::vector<Field> fields, Handler handler);
bool HasEvent(std::string_view type);

// Reads and checks a script. False with a one-line reason in `error` (naming
// the event's index and field where one is at fault) for a file that is not
// a regular file, is too large, cannot be read, is not a JSON array, nests too
// deep, holds too many events, or holds an event that does not match its type.
bool LoadFile(const std::filesystem::path& file, std::string& error);
bool LoadText(std::string_view text, std::string& error);

// Fires the loaded events from `world`'s input stage.
void Attach(World& world);
std::size_t PendingEvents();
void Clear();  // drops loaded events and handlers (tests)

// A recording sees every event as it fires.
void SetObserver(std::function<void(const nlohmann::json& event)> observer);
// Empty when `event` is a well-formed event of a registered type, else why not.
std::string Check(const nlohmann::json& event);
// Runs a checked event's handler now (replays).
void Fire(const nlohmann::json& event);
}  // namespace engine::Script
