/*
 * Builds an asset from JSON text, going from control schemes to maps, and within a map from
 * actions to bindings. The order inside a map matters because bindings find their action by name.
 * Unreadable text, a root that is not an object or a missing maps array gives null; smaller faults
 * skip one entry or fall back to a default. Values are type-checked before they are read, and the
 * finished asset is returned without being enabled.
 */
#include "platform/input/InputActionAsset.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

// The JSON reader of action descriptions: the only input file that sees
// nlohmann/json.

namespace engine {

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string_view source) {
    using nlohmann::json;
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value
    // for the next test.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Input actions ", source, " are not valid JSON");
        return nullptr;
    }
    // A missing key and a value of another kind both give an empty string, so callers treat the
    // two alike.
    auto str = [](const json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto asset = std::make_unique<InputActionAsset>(str(doc, "name").empty() ? std::string(source) : str(doc, "name"));

    if (auto schemes = doc.find("controlSchemes"); schemes != doc.end() && schemes->is_array()) {
        for (const auto& s : *schemes) {
            if (!s.is_object()) continue;
            InputControlScheme scheme{str(s, "name"), str(s, "bindingGroup"), {}};
            // Without its own bindingGroup, a scheme named "Gamepad" uses "Gamepad" as its group.
            if (scheme.bindingGroup.empty()) scheme.bindingGroup = scheme.name;
            if (auto devs = s.find("devices"); devs != s.end() && devs->is_array()) {
                for (const auto& d : *devs) {
                    DeviceKind kind;
                    if (d.is_string() && DeviceKindFromName(d.get<std::string>(), kind)) {
                        scheme.devices.push_back(kind);
                    } else {
                        Log::Warning("Input actions ", source, ": unknown device in scheme ", scheme.name);
                    }
                }
            }
            asset->controlSchemes.push_back(std::move(scheme));
        }
    }

    // Looked up after the schemes, but its absence is fatal: the asset is dropped along with the
    // schemes already read.
    auto maps = doc.find("maps");
    if (maps == doc.end() || !maps->is_array()) {
        Log::Error("Input actions ", source, " have no maps");
        return nullptr;
    }
    for (const auto& m : *maps) {
        if (!m.is_object()) continue;
        InputActionMap& map = asset->AddMap(str(m, "name"));
        if (auto actions = m.find("actions"); actions != m.end() && actions->is_array()) {
            for (const auto& a : *actions) {
                if (!a.is_object() || str(a, "name").empty()) continue;
                const std::string type = str(a, "type");
                // Any other type string, or none, leaves Value.
                InputActionType t = InputActionType::Value;
                if (type == "button") t = InputActionType::Button;
                if (type == "passThrough") t = InputActionType::PassThrough;
                // Checked by hand: reading a wrong kind through the library throws.
                bool initialCheck = false;
                if (auto ic = a.find("initialStateCheck"); ic != a.end()) {
                    if (ic->is_boolean()) {
                        initialCheck = ic->get<bool>();
                    } else {
                        Log::Warning("Input actions ", source, ": initialStateCheck of ", str(a, "name"),
                                     " is not true or false; taken as false");
                    }
                }
                map.AddAction(str(a, "name"), t, initialCheck);
            }
        }
        auto bindings = m.find("bindings");
        if (bindings == m.end() || !bindings->is_array()) continue;
        for (const auto& b : *bindings) {
            if (!b.is_object()) continue;
            // Searched in this map only; if two actions share a name, the first one gets the
            // binding.
            InputAction* action = map.FindAction(str(b, "action"));
            if (!action) {
                Log::Warning("Input actions ", source, ": a binding names no action of map ", map.Name());
                continue;
            }
            const std::string composite = str(b, "composite");
            if (composite.empty()) {
                InputBinding* binding = action->AddBinding(str(b, "path"), str(b, "groups"));
                if (!binding) continue;
                // The pointer can go stale once the action gains another binding, so the optional
                // fields are set at once.
                binding->name = str(b, "name");
                // Anything but an array of two numbers is ignored, leaving direction unset and the
                // control's own value in use.
                if (auto d = b.find("direction"); d != b.end() && d->is_array() && d->size() == 2 &&
                                                  (*d)[0].is_number() && (*d)[1].is_number()) {
                    binding->direction = Vec2{(*d)[0].get<float>(), (*d)[1].get<float>()};
                }
                if (auto dz = b.find("deadZone"); dz != b.end() && dz->is_number()) binding->deadZone = dz->get<float>();
                if (auto dg = b.find("digital"); dg != b.end() && dg->is_boolean()) binding->digital = dg->get<bool>();
                continue;
            }
            InputBinding* binding = action->AddCompositeBinding(composite, str(b, "name"));
            if (!binding) continue;
            if (auto parts = b.find("parts"); parts != b.end() && parts->is_array()) {
                for (const auto& p : *parts) {
                    // AddPart logs and refuses a bad part, and the composite keeps the parts that
                    // did load.
                    if (p.is_object()) action->AddPart(*binding, str(p, "part"), str(p, "path"), str(p, "groups"));
                }
            }
        }
    }
    return asset;
}

}  // namespace engine
