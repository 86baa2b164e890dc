/*
 * Gives each distinct material an id by searching a registry for an equal one and appending when
 * none is found. A second list of the same length holds the materials as they are drawn. Get
 * appends to both lists together, so one id indexes either, while SetColourSwaps rewrites the
 * drawn list in place and leaves ids and lookup keys alone.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::Materials {
namespace {
// What was asked for (the lookup key) and what is drawn: the two differ only
// in colour, while a colour swap is in force.
std::vector<Material>& Registry() {
    static std::vector<Material> materials{Material{}};  // id 0: default white
    return materials;
}
std::vector<Material>& Shown() {
    static std::vector<Material> materials{Material{}};
    return materials;
}
std::vector<ColourSwap>& Swaps() {
    static std::vector<ColourSwap> swaps;
    return swaps;
}

// Rounds instead of truncating, so a colour made by FromHex returns to its exact hex: 0x80 becomes
// 128/255 and comes back as 128.
std::uint32_t HexOf(Vec4 c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// The first matching swap wins and its result is not looked up again: with A to B and B to C, A
// draws as B.
Material Swapped(const Material& m) {
    Material out = m;
    const std::uint32_t hex = HexOf(m.color);
    for (const ColourSwap& s : Swaps()) {
        if (s.from == hex) {
            out.color = FromHex(s.to, m.color.a);
            break;
        }
    }
    return out;
}
}  // namespace

MaterialId Get(const Material& material) {
    auto& reg = Registry();
    for (std::size_t i = 0; i < reg.size(); ++i) {
        if (reg[i] == material) return static_cast<MaterialId>(i);
    }
    reg.push_back(material);
    Shown().push_back(Swapped(material));
    return static_cast<MaterialId>(reg.size() - 1);
}

void SetColourSwaps(const std::vector<ColourSwap>& swaps) {
    std::vector<ColourSwap>& kept = Swaps();
    kept.reserve(std::max<std::size_t>(swaps.size(), 32));  // room for a palette's and a district's at once
    kept.assign(swaps.begin(), swaps.end());
    const auto& reg = Registry();
    auto& shown = Shown();
    for (std::size_t i = 0; i < reg.size(); ++i) shown[i] = Swapped(reg[i]);
}

Vec4 FromHex(std::uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.f, static_cast<float>((hex >> 8) & 0xff) / 255.f,
            static_cast<float>(hex & 0xff) / 255.f, alpha};
}

MaterialId Color(std::uint32_t hex) { return Color(FromHex(hex)); }

MaterialId Color(Vec4 rgba) {
    Material m;
    m.color = rgba;
    return Get(m);
}

// Entry 0 exists from the start, so front() is valid. The reference holds until Get registers
// another material, which may move the list.
const Material& Find(MaterialId id) {
    const auto& shown = Shown();
    return id < shown.size() ? shown[id] : shown.front();
}

std::size_t Count() { return Registry().size(); }
}  // namespace engine::Materials
