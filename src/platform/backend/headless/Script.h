#pragma once
// Timed events for headless runs: a JSON array of objects with a time "t"
// (seconds of real time since start) and a "type". Each type is handled by
// whoever registered it (the game registers "command", input registers the
// pointer and key events). Events fire in the input stage of the first frame
// whose time has reached theirs, in file order.

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace engine::Script {
using Handler = std::function<void(const nlohmann::json& event)>;

void RegisterEvent(std::string type, Handler handler);
bool HasEvent(std::string_view type);

// Reads and checks a script. False with a one-line reason in `error` for a
// file that cannot be read, is not a JSON array, or holds an event without a
// number "t" or a registered "type".
bool LoadFile(const std::filesystem::path& file, std::string& error);
bool LoadText(std::string_view text, std::string& error);

// Fires the loaded events from `world`'s input stage.
void Attach(World& world);
std::size_t PendingEvents();
void Clear();  // drops loaded events and handlers (tests)
}  // namespace engine::Script
