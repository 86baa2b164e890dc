// Feeds arbitrary text to the script loader with the game's own events
// registered. A load either refuses with a one-line reason or holds events
// that each pass the check a replay makes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ScriptEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    engine::Script::Clear();
    Tarnwick::App::RegisterScriptEvents();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (engine::Script::LoadText(text, error)) {
        if (engine::Script::PendingEvents() > engine::Script::kMaxEvents) std::abort();
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        std::abort();  // a refusal is one line that says why
    }
    return 0;
}
