// Feeds arbitrary text to the record reader (what --replay loads). A load
// either refuses with one line naming the line at fault, or gives a record
// whose header and end stay within the bounds a replay relies on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Replay.h"
#include "app/ScriptEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    static const bool registered = [] {
        Tarnwick::App::RegisterScriptEvents();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tarnwick::App::Replayer replayer;
    std::string error;
    // The version a record must carry is the fuzzer's, so headers can match.
    if (replayer.LoadText(text, "fuzz.jsonl", "0.1.0", error)) {
        const Tarnwick::App::RecordHeader& h = replayer.Header();
        if (!(h.dt > 0.f) || h.dt > 1.f) std::abort();
        if (replayer.Frames() < 0 || static_cast<std::uint64_t>(replayer.Frames()) > Tarnwick::App::kMaxRecordFrames) std::abort();
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
