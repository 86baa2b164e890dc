/*
 * Loads a JSON list of timed events, sorts it by time and fires each event through the handler
 * registered for its type. The handlers, the events and the index of the next one are shared by
 * the whole process. Types must be registered before loading, because a script naming an unknown
 * type is refused. Attach adds the hook that does the firing.
 */
#include "platform/backend/headless/Script.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {
struct Pending {
    double t;
    nlohmann::json event;
};
// The transparent comparison lets HasEvent search with a string_view without building a string.
std::map<std::string, Script::Handler, std::less<>> g_Handlers;
std::vector<Pending> g_Events;
// Events before this index have fired; those from it onward are waiting.
std::size_t g_Next = 0;
}  // namespace

void Script::RegisterEvent(std::string type, Handler handler) { g_Handlers[std::move(type)] = std::move(handler); }

bool Script::HasEvent(std::string_view type) { return g_Handlers.find(type) != g_Handlers.end(); }

bool Script::LoadText(std::string_view text, std::string& error) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "script is not valid JSON";
        return false;
    }
    if (!doc.is_array()) {
        error = "script must be a JSON array of events";
        return false;
    }
    // Filled apart from g_Events, so a script that fails a check leaves the loaded one untouched.
    std::vector<Pending> events;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& e = doc[i];
        const std::string where = "script event " + std::to_string(i);
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("type") || !e["type"].is_string()) {
            error = where + " needs a number \"t\" and a text \"type\"";
            return false;
        }
        const double t = e["t"].get<double>();
        // The negated test also catches NaN.
        if (!(t >= 0.0) || t > 1e7) {
            error = where + " has a time out of range";
            return false;
        }
        const std::string type = e["type"].get<std::string>();
        if (!HasEvent(type)) {
            error = where + " has an unknown type \"" + type + "\"";
            return false;
        }
        events.push_back({t, e});
    }
    // Stable: events of the same time keep their file order.
    std::stable_sort(events.begin(), events.end(), [](const Pending& a, const Pending& b) { return a.t < b.t; });
    g_Events = std::move(events);
    g_Next = 0;
    return true;
}

bool Script::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read script " + file.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!LoadText(text.str(), error)) {
        error = file.filename().string() + ": " + error;
        return false;
    }
    return true;
}

void Script::Attach(World& world) {
    world.AddHook(FrameStage::Input, [&world] {
        // Summed frame times can fall just short: ten steps of 0.1 add up to 0.9999999999999999 in
        // doubles, and the slack still lets an event at 1.0 fire.
        const double now = world.GetTime().realTime + 1e-9;
        // A long frame fires every event it has passed, earliest first.
        while (g_Next < g_Events.size() && g_Events[g_Next].t <= now) {
            // p refers into g_Events, so a handler must not load or clear scripts while it runs.
            const Pending& p = g_Events[g_Next++];
            auto it = g_Handlers.find(p.event["type"].get_ref<const std::string&>());
            if (it != g_Handlers.end()) it->second(p.event);
        }
    }, -100);
}

std::size_t Script::PendingEvents() { return g_Events.size() - g_Next; }

// Attached hooks stay in place and find nothing to fire until another script is loaded.
void Script::Clear() {
    g_Events.clear();
    g_Next = 0;
    g_Handlers.clear();
}

}  // namespace engine
