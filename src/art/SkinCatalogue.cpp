/*
 * Turns JSON text into the list of skins on offer and returns at least one skin whatever the
 * input. The loader checks the path and size, reads the whole file and hands the text to the
 * parser, which checks entries one by one in file order. Each entry starts from default values,
 * and only members that pass their check overwrite them, so a bad colour costs that colour and not
 * the skin. Per-entry trouble goes through one counter that limits the log, while a document with
 * no usable list ends in the fallback.
 */
#include "art/SkinCatalogue.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"


namespace Tarnwick::Art {

using nlohmann::json;

namespace {
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxSkins = 256;
// Far below the largest 32-bit int, so a cost that passes this limit can be narrowed to int
// without loss.
constexpr int kMaxCost = 100000000;
// Names are shown on a shop label and in the run's summary line.
constexpr std::size_t kMaxNameBytes = 40;
// A catalogue of thousands of broken entries gets this many lines, then one
// that counts the rest.
constexpr int kMostProblemLines = 20;

// The limit is in bytes, so a name with multi-byte UTF-8 characters reaches it in fewer than 40
// characters.
bool PlainName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes && !engine::Log::HasControlCharacters(name);
}

// Counts every problem of one catalogue and logs the first few.
struct Problems {
    // A view, not a copy: the text behind it must outlive this object, because the destructor
    // still prints it.
    std::string_view source;
    int count = 0;
    template <class... Args>
    void Warn(const Args&... args) {
        // The count goes up even when nothing is logged; the destructor needs the full total.
        if (++count <= kMostProblemLines) engine::Log::Warning("Skin catalogue ", source, ": ", args...);
    }
    // With 25 problems, 20 are logged as they occur and this line reports 5 more. It runs when the
    // parser returns, so it comes after the warning that no skin was usable.
    ~Problems() {
        if (count > kMostProblemLines)
            engine::Log::Warning("Skin catalogue ", source, ": ", count - kMostProblemLines, " more problems of the same kinds");
    }
};

// "#rrggbb" or "rrggbb"; false for anything else.
bool ParseColour(const json& value, std::uint32_t& out) {
    if (!value.is_string()) return false;
    std::string_view text = value.get_ref<const std::string&>();
    // Only one '#' is dropped; a second one stays in the text and fails the digit test below.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        // Each digit shifts the earlier ones up four bits: "ff" gives 15, then 15 * 16 + 15 = 255.
        // Six digits fill 24 bits, so the value cannot overflow.
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    // Written only after all six digits pass, so a failed parse leaves the caller's default
    // intact.
    out = v;
    return true;
}

void ReadLook(const json& look, RunnerLook& out, Problems& problems, std::size_t index) {
    if (!look.is_object()) return;
    auto warn = [&](const char* key) { problems.Warn("skin ", index, " \"", key, "\" is not usable; the default is kept"); };
    struct ColourKey {
        const char* key;
        std::uint32_t RunnerLook::*field;
    };
    // Pairs each JSON key with a pointer to its member, so a new colour needs only a new row here.
    static constexpr ColourKey colours[] = {
        {"top", &RunnerLook::top},     {"legs", &RunnerLook::legs},     {"skin", &RunnerLook::skin},
        {"shoes", &RunnerLook::shoes}, {"hair", &RunnerLook::hair},     {"accent", &RunnerLook::accent},
        {"pack", &RunnerLook::pack},   {"trail", &RunnerLook::trail},
    };
    for (const ColourKey& c : colours) {
        if (auto it = look.find(c.key); it != look.end() && !ParseColour(*it, out.*c.field)) warn(c.key);
    }
    struct FlagKey {
        const char* key;
        bool RunnerLook::*field;
    };
    static constexpr FlagKey flags[] = {
        {"cap", &RunnerLook::cap},   {"headphones", &RunnerLook::headphones}, {"backpack", &RunnerLook::backpack},
        {"hood", &RunnerLook::hood}, {"visor", &RunnerLook::visor},           {"antenna", &RunnerLook::antenna},
    };
    for (const FlagKey& f : flags) {
        if (auto it = look.find(f.key); it != look.end()) {
            if (it->is_boolean()) out.*f.field = it->get<bool>();
            else warn(f.key);
        }
    }
    if (auto it = look.find("head"); it != look.end()) {
        // A value that is not a string matches none of the shapes and ends in the same warning as
        // an unknown word.
        const std::string v = it->is_string() ? it->get<std::string>() : std::string();
        if (v == "block") out.head = HeadShape::Block;
        else if (v == "round") out.head = HeadShape::Round;
        else if (v == "tall") out.head = HeadShape::Tall;
        else warn("head");
    }
    if (auto it = look.find("build"); it != look.end()) {
        const std::string v = it->is_string() ? it->get<std::string>() : std::string();
        if (v == "regular") out.build = BodyBuild::Regular;
        else if (v == "slim") out.build = BodyBuild::Slim;
        else if (v == "broad") out.build = BodyBuild::Broad;
        else warn("build");
    }
}
}  // namespace

std::vector<SkinEntry> FallbackSkinCatalogue() { return {SkinEntry{"Pibbet", true, 0, RunnerLook{}}}; }

std::vector<SkinEntry> ParseSkinCatalogue(std::string_view jsonText, std::string_view source) {
    // With exceptions turned off, broken JSON yields a discarded value that is not an object, so
    // it takes the same fallback path as a wrong layout.
    const json doc = json::parse(jsonText, nullptr, false);
    const json* list = nullptr;
    if (doc.is_object()) {
        if (auto it = doc.find("skins"); it != doc.end() && it->is_array()) list = &*it;
    }
    if (!list) {
        engine::Log::Warning("Skin catalogue ", source, " is not an object with a \"skins\" list; only the default runner is offered");
        return FallbackSkinCatalogue();
    }
    std::vector<SkinEntry> skins;
    Problems problems{source};
    // The cap counts accepted skins, not entries read, so skipped ones use up no room. The index
    // in warnings is the position in the file, counted from 0.
    for (std::size_t i = 0; i < list->size() && skins.size() < kMaxSkins; ++i) {
        const json& s = (*list)[i];
        // For a non-object this end iterator is only a placeholder; the next test stops at the
        // object check before using it.
        const auto name = s.is_object() ? s.find("name") : s.end();
        if (!s.is_object() || name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            problems.Warn("skin ", i, " has no name and is skipped");
            continue;
        }
        if (!PlainName(name->get_ref<const std::string&>())) {
            problems.Warn("skin ", i, "'s name is longer than ", kMaxNameBytes,
                          " bytes or holds control characters; the skin is skipped");
            continue;
        }
        SkinEntry entry;
        entry.name = name->get<std::string>();
        bool taken = false;
        // Compares with accepted skins only: the first of two equal names wins, and a skipped
        // entry does not reserve its name. The cap of 256 keeps this scan short.
        for (const SkinEntry& e : skins) taken = taken || e.name == entry.name;
        if (taken) {
            problems.Warn("skin ", i, " repeats the name \"", entry.name, "\" and is skipped");
            continue;
        }
        if (auto it = s.find("owned"); it != s.end() && it->is_boolean()) entry.owned = it->get<bool>();
        if (auto it = s.find("cost"); it != s.end()) {
            // A number written as 5.0 is a float to the JSON library and is refused like 5.5. The
            // range is checked before the cast to int.
            if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= kMaxCost) {
                entry.cost = static_cast<int>(it->get<long long>());
            } else {
                problems.Warn("skin ", i, " \"cost\" is not a whole number of coins; it is free");
            }
        }
        if (auto it = s.find("look"); it != s.end()) ReadLook(*it, entry.look, problems, i);
        skins.push_back(std::move(entry));
    }
    if (skins.empty()) {
        engine::Log::Warning("Skin catalogue ", source, " names no usable skin; only the default runner is offered");
        return FallbackSkinCatalogue();
    }
    return skins;
}

std::vector<SkinEntry> LoadSkinCatalogue(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string name = file.string();
    // The order matters: the size is asked only of a regular file, and the error code is read
    // last, so a failed size query is also refused.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxFileBytes || ec) {
        engine::Log::Warning("Skin catalogue ", name, " is missing or not a regular file under 1 MB; only the default runner is offered");
        return FallbackSkinCatalogue();
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSkinCatalogue(text.str(), name);
}

std::filesystem::path DefaultSkinCatalogue() { return engine::Resources::Find("skins.json"); }

}  // namespace Tarnwick::Art
