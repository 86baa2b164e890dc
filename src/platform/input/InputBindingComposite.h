#pragma once
// Composite bindings: several controls ("parts") combined by a registered
// composite type into one value (InputBindingCompositeOf<T>), and the
// registry of composite types by name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct InputActionContext;

class InputBindingComposite {
public:
    InputBindingComposite() = default;
    virtual ~InputBindingComposite() = default;
    InputBindingComposite(const InputBindingComposite&) = delete;
    InputBindingComposite& operator=(const InputBindingComposite&) = delete;

    // 1-based index of a declared part, 0 if this composite has no such part.
    int PartIndex(std::string_view name) const;
    std::size_t PartCount() const { return m_Parts.size(); }
    // How strongly the binding is actuated; 0 means at rest (canceled). By
    // default the largest magnitude of any part.
    virtual float EvaluateMagnitude(const InputActionContext& context) const;

protected:
    // Declares a part and writes its index into `field`, so a composite reads
    // its parts as context.ReadPartButton(contact) and so on.
    void DeclarePart(std::string_view name, int& field);

private:
    std::vector<std::string> m_Parts;
};

template <class T>
class InputBindingCompositeOf : public InputBindingComposite {
public:
    using ValueType = T;
    virtual T ReadValue(const InputActionContext& context) const = 0;
};

// Four buttons into a vector: x = right - left, y = up - down.
class Vector2Composite final : public InputBindingCompositeOf<Vec2> {
public:
    Vector2Composite();
    Vec2 ReadValue(const InputActionContext& context) const override;
    int up = 0, down = 0, left = 0, right = 0;
};

// Composite types by name. "Vector2" is always there; the game registers its
// own at start-up, before any action description that uses them is loaded.
namespace InputComposites {
using Factory = std::function<std::unique_ptr<InputBindingComposite>()>;
void Register(std::string name, Factory factory);  // replaces an earlier one of that name
template <class T>
void Register(std::string name) {
    Register(std::move(name), [] { return std::unique_ptr<InputBindingComposite>(new T()); });
}
bool IsRegistered(std::string_view name);
std::unique_ptr<InputBindingComposite> Create(std::string_view name);
}  // namespace InputComposites

}  // namespace engine
