// Feeds arbitrary file contents to the file store's loads, one record type
// per first byte (with or without scrambling). A load must return either the
// default or a record that writes and reads back to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/SaveFloat.h"
#include "persistence/SaveString.h"
#include "persistence/Storage.h"
#include "platform/core/Log.h"

namespace {

template <class T, class Same>
void Check(std::string_view text, const T& fallback, Same same) {
    const T loaded = Tarnwick::Storage::LoadFromText(text, fallback, "Pibbet", "fuzz");
    const std::string written = engine::Json::ToString(loaded);
    if (written.empty()) std::abort();  // a loaded record always has a JSON form
    T again = fallback;
    if (!engine::Json::FromString(written, again) || !same(again, loaded)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Tarnwick::Storage::encrypt = (selector & 0x80) != 0;
    switch (selector & 0x7F) {
        case 0:
            Check(text, Tarnwick::SaveFloat(-1.f),
                  [](const auto& a, const auto& b) { return a.value == b.value; });
            break;
        case 1:
            Check(text, VoskGames::SaveString("fallback"),
                  [](const auto& a, const auto& b) { return a.value == b.value; });
            break;
        default: break;
    }
    return 0;
}
