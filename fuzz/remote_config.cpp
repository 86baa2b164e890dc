// Feeds arbitrary text to the remote configuration's reader. It must load
// or fall back to the defaults, and every read afterwards is an int.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/services/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::RemoteConfig::LoadFromText(text);
    (void)engine::RemoteConfig::GetInt("wait_interstitial_minutes", 5);
    (void)engine::RemoteConfig::GetInt("wait_interstitial_minutes_WKND", 5);
    (void)engine::RemoteConfig::GetInt("", 0);
    return 0;
}
