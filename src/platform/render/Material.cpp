#include "platform/render/Material.h"

#include <vector>

namespace engine::Materials {
namespace {
std::vector<Material>& Registry() {
    static std::vector<Material> materials{Material{}};  // id 0: default white
    return materials;
}
}  // namespace

MaterialId Get(const Material& material) {
    auto& reg = Registry();
    for (std::size_t i = 0; i < reg.size(); ++i) {
        if (reg[i] == material) return static_cast<MaterialId>(i);
    }
    reg.push_back(material);
    return static_cast<MaterialId>(reg.size() - 1);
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

const Material& Find(MaterialId id) {
    const auto& reg = Registry();
    return id < reg.size() ? reg[id] : reg.front();
}

std::size_t Count() { return Registry().size(); }
}  // namespace engine::Materials
