// Feeds arbitrary text to the settings store's loader. It must accept or
// reject without crashing, and answer reads of any kind afterwards.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Settings::LoadFromText(text);
    (void)engine::Settings::GetInt("playTimes");
    (void)engine::Settings::GetFloat("MusicVolume");
    (void)engine::Settings::GetString("Nickname");
    (void)engine::Settings::HasKey("");
    return 0;
}
