// Feeds arbitrary text to the skin catalogue's reader. Whatever the text,
// the shop gets at least one skin, every name fits a label and is unique,
// and every price is a whole number of coins within the catalogue's cap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "art/SkinCatalogue.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto skins = Tarnwick::Art::ParseSkinCatalogue(text, "fuzz.json");
    if (skins.empty() || skins.size() > 256) std::abort();
    std::set<std::string> names;
    for (const auto& s : skins) {
        if (s.name.empty() || s.name.size() > 40 || !names.insert(s.name).second) std::abort();
        for (const char c : s.name) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
        }
        if (s.cost < 0 || s.cost > 100000000) std::abort();
    }
    return 0;
}
