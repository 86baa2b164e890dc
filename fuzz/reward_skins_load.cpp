// Feeds arbitrary file contents to the loads of the Skins and DailyReward
// records (the first byte picks which). A load gives the default or a record
// that writes and reads back to itself; a reward date that reads at all is a
// date the clock can hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/Storage.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "screens/ButtonDailyReward.h"
#include "screens/UISkinView.h"

namespace {
template <class T, class Same>
T Check(std::string_view text, const T& fallback, Same same) {
    const T loaded = Tarnwick::Storage::LoadFromText(text, fallback, "Pibbet", "fuzz");
    const std::string written = engine::Json::ToString(loaded);
    if (written.empty()) std::abort();
    T again = fallback;
    if (!engine::Json::FromString(written, again) || !same(again, loaded)) std::abort();
    return loaded;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Tarnwick::Storage::encrypt = false;
    if ((data[0] & 1) == 0) {
        Check(text, Tarnwick::SaveData{}, [](const auto& a, const auto& b) {
            return a.shopList == b.shopList && a.selected == b.selected;
        });
    } else {
        const auto reward = Check(text, Tarnwick::RewardData{}, [](const auto& a, const auto& b) {
            return a.RewardCount == b.RewardCount && a.SaveDate == b.SaveDate;
        });
        if (const auto date = engine::Clock::FromText(reward.SaveDate)) {
            const std::string back = engine::Clock::ToText(*date);
            const int year = std::atoi(back.substr(0, 4).c_str());
            if (back.size() != 19 || year < 1969 || year > 2200) std::abort();
        }
    }
    return 0;
}
