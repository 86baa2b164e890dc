/*
 * Gives composites numbered parts, a default strength and a creation registry keyed by type name.
 * A composite's constructor declares its parts, which fixes the numbers that AddPart stores and
 * ReadPart later matches.
 */
#include "platform/input/InputBindingComposite.h"

#include <algorithm>
#include <map>

#include "platform/input/InputActionContext.h"

namespace engine {

int InputBindingComposite::PartIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        if (m_Parts[i] == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

// The number is the list size after adding, so the first part gets 1 and 0 stays free for unknown
// names.
void InputBindingComposite::DeclarePart(std::string_view name, int& field) {
    m_Parts.emplace_back(name);
    field = static_cast<int>(m_Parts.size());
}

// The strongest part counts, so left and right held together keep a Vector2 binding actuated
// although its x reads 0.
float InputBindingComposite::EvaluateMagnitude(const InputActionContext& context) const {
    float best = 0.f;
    for (std::size_t i = 1; i <= m_Parts.size(); ++i) {
        best = std::max(best, context.ReadPart(static_cast<int>(i)).Magnitude());
    }
    return best;
}

Vector2Composite::Vector2Composite() {
    DeclarePart("up", up);
    DeclarePart("down", down);
    DeclarePart("left", left);
    DeclarePart("right", right);
}

// Up and right held give (1, 1), which is not normalized.
Vec2 Vector2Composite::ReadValue(const InputActionContext& context) const {
    auto v = [&](int part) { return context.ReadPartButton(part) ? 1.f : 0.f; };
    return {v(right) - v(left), v(up) - v(down)};
}

namespace InputComposites {
namespace {
// Built on first use, so Register also works from the constructors of static objects in other
// source files.
std::map<std::string, Factory, std::less<>>& Registry() {
    static std::map<std::string, Factory, std::less<>> registry = [] {
        std::map<std::string, Factory, std::less<>> r;
        r["Vector2"] = [] { return std::unique_ptr<InputBindingComposite>(new Vector2Composite()); };
        return r;
    }();
    return registry;
}
}  // namespace

// A name already present has its factory replaced.
void Register(std::string name, Factory factory) { Registry()[std::move(name)] = std::move(factory); }

bool IsRegistered(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::unique_ptr<InputBindingComposite> Create(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end() || !it->second) return nullptr;
    return it->second();
}
}  // namespace InputComposites

}  // namespace engine
