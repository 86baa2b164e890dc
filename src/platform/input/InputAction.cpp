#include "platform/input/InputAction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace engine {

// --- Control paths -----------------------------------------------------------

namespace {

bool ParseTouch(std::string_view rest, ControlPath& out) {
    // "touchN/<control>"
    if (!rest.starts_with("touch")) return false;
    rest.remove_prefix(5);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    int slot = -1;
    const auto digits = rest.substr(0, slash);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    if (ec != std::errc{} || end != digits.data() + digits.size() || slot < 0 || slot >= Touchscreen::kMaxTouches)
        return false;
    const auto control = rest.substr(slash + 1);
    ControlKind kind;
    if (control == "press") kind = ControlKind::Button;
    else if (control == "position") kind = ControlKind::Position;
    else if (control == "radius") kind = ControlKind::Radius;
    else if (control == "pressure") kind = ControlKind::Pressure;
    else if (control == "touchId") kind = ControlKind::TouchId;
    else return false;
    out = {DeviceKind::Touchscreen, kind, slot};
    return true;
}

}  // namespace

bool ControlPath::Parse(std::string_view text, ControlPath& out) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    DeviceKind device;
    if (!DeviceKindFromName(text.substr(0, slash), device)) return false;
    const auto rest = text.substr(slash + 1);
    switch (device) {
        case DeviceKind::Mouse:
            if (rest == "position") out = {device, ControlKind::Position, 0};
            else if (rest == "leftButton") out = {device, ControlKind::Button, 0};
            else if (rest == "rightButton") out = {device, ControlKind::Button, 1};
            else if (rest == "middleButton") out = {device, ControlKind::Button, 2};
            else return false;
            return true;
        case DeviceKind::Pen:
            if (rest == "position") out = {device, ControlKind::Position, 0};
            else if (rest == "tip") out = {device, ControlKind::Button, 0};
            else if (rest == "tilt") out = {device, ControlKind::Tilt, 0};
            else if (rest == "pressure") out = {device, ControlKind::Pressure, 0};
            else if (rest == "twist") out = {device, ControlKind::Twist, 0};
            else return false;
            return true;
        case DeviceKind::Touchscreen: return ParseTouch(rest, out);
        case DeviceKind::Keyboard: {
            const Key key = KeyFromName(rest);
            if (key == Key::Unknown) return false;
            out = {device, ControlKind::Button, static_cast<int>(key)};
            return true;
        }
        case DeviceKind::Gamepad:
            if (rest == "leftStick") {
                out = {device, ControlKind::Stick, 0};
                return true;
            }
            if (rest == "dpad") {
                out = {device, ControlKind::Dpad, 0};
                return true;
            }
            for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
                if (rest == GamepadButtonName(static_cast<GamepadButton>(i))) {
                    out = {device, ControlKind::Button, i};
                    return true;
                }
            }
            return false;
        case DeviceKind::Count: break;
    }
    return false;
}

float ControlValue::Magnitude() const { return std::sqrt(value.x * value.x + value.y * value.y); }

// --- Composites ------------------------------------------------------------

int InputBindingComposite::PartIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        if (m_Parts[i] == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

void InputBindingComposite::DeclarePart(std::string_view name, int& field) {
    m_Parts.emplace_back(name);
    field = static_cast<int>(m_Parts.size());
}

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

Vec2 Vector2Composite::ReadValue(const InputActionContext& context) const {
    auto v = [&](int part) { return context.ReadPartButton(part) ? 1.f : 0.f; };
    return {v(right) - v(left), v(up) - v(down)};
}

namespace InputComposites {
namespace {
std::map<std::string, Factory, std::less<>>& Registry() {
    static std::map<std::string, Factory, std::less<>> registry = [] {
        std::map<std::string, Factory, std::less<>> r;
        r["Vector2"] = [] { return std::unique_ptr<InputBindingComposite>(new Vector2Composite()); };
        return r;
    }();
    return registry;
}
}  // namespace

void Register(std::string name, Factory factory) { Registry()[std::move(name)] = std::move(factory); }

bool IsRegistered(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::unique_ptr<InputBindingComposite> Create(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end() || !it->second) return nullptr;
    return it->second();
}
}  // namespace InputComposites

// --- Masks and bindings --------------------------------------------------------

bool InputBindingMask::Admits(std::string_view bindingGroups) const {
    if (bindingGroups.empty()) return true;
    std::size_t start = 0;
    while (start <= bindingGroups.size()) {
        auto end = bindingGroups.find(';', start);
        if (end == std::string_view::npos) end = bindingGroups.size();
        const auto group = bindingGroups.substr(start, end - start);
        if (!group.empty() && std::find(groups.begin(), groups.end(), group) != groups.end()) return true;
        start = end + 1;
    }
    return false;
}

bool InputBinding::DependsOn(DeviceKind device, int slot) const {
    // Inactive parts count too, so a binding masked out mid-press still hears its release.
    for (const auto& p : parts) {
        if (p.control.device == device && (slot < 0 || p.control.Slot() < 0 || p.control.Slot() == slot)) return true;
    }
    return false;
}

ControlValue InputActionContext::ReadPart(int part) const {
    if (!binding) return {};
    const ControlValue* best = nullptr;
    bool bestOnDevice = false;
    for (std::size_t i = 0; i < binding->parts.size() && i < binding->lastValues.size(); ++i) {
        const auto& p = binding->parts[i];
        if (p.partIndex != part || !p.active) continue;
        const ControlValue& v = binding->lastValues[i];
        const bool onDevice = p.control.device == device;
        if (!best || (onDevice && !bestOnDevice) || (onDevice == bestOnDevice && v.Magnitude() > best->Magnitude())) {
            best = &v;
            bestOnDevice = onDevice;
        }
    }
    return best ? *best : ControlValue{};
}

// --- Actions ---------------------------------------------------------------

InputAction::InputAction(std::string name, InputActionType type, bool initialStateCheck)
    : m_Name(std::move(name)), m_Type(type), m_InitialStateCheck(initialStateCheck) {}

InputAction::~InputAction() { Unregister(); }

void InputAction::Unregister() {
    if (m_System && !m_SystemLife.expired()) m_System->Unregister(*this);
    m_System = nullptr;
    m_SystemLife.reset();
}

void InputAction::Enable() {
    if (m_Enabled) return;
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Warning("Input action ", m_Name, " cannot be enabled without a world");
        return;
    }
    InputSystem& system = InputSystem::Of(*world);
    m_System = &system;
    m_SystemLife = system.Life();
    m_Enabled = true;
    m_Phase = InputActionPhase::Waiting;
    for (auto& b : m_Bindings) Snapshot(b, system);
    m_InitialCheckPending = m_InitialStateCheck;
    system.Register(*this);
}

void InputAction::Disable() {
    if (!m_Enabled) return;
    m_Enabled = false;
    m_InitialCheckPending = false;
    m_Phase = InputActionPhase::Disabled;
    Unregister();
}

InputBinding* InputAction::AddBinding(std::string_view path, std::string_view groups) {
    ControlPath control;
    if (!ControlPath::Parse(path, control)) {
        Log::Warning("Input action ", m_Name, ": no control \"", path, "\"");
        return nullptr;
    }
    InputBinding& b = m_Bindings.emplace_back();
    b.parts.push_back({std::string(), 0, std::string(path), control, std::string(groups), true});
    b.lastValues.resize(1);
    return &b;
}

InputBinding* InputAction::AddCompositeBinding(std::string_view compositeType, std::string_view name) {
    auto composite = InputComposites::Create(compositeType);
    if (!composite) {
        Log::Warning("Input action ", m_Name, ": no composite type \"", compositeType, "\"");
        return nullptr;
    }
    InputBinding& b = m_Bindings.emplace_back();
    b.name = std::string(name);
    b.compositeType = std::string(compositeType);
    b.composite = std::move(composite);
    return &b;
}

bool InputAction::AddPart(InputBinding& binding, std::string_view part, std::string_view path, std::string_view groups) {
    if (!binding.composite) return false;
    const int index = binding.composite->PartIndex(part);
    ControlPath control;
    if (index == 0) {
        Log::Warning("Input action ", m_Name, ": composite ", binding.compositeType, " has no part \"", part, "\"");
        return false;
    }
    if (!ControlPath::Parse(path, control)) {
        Log::Warning("Input action ", m_Name, ": no control \"", path, "\"");
        return false;
    }
    binding.parts.push_back({std::string(part), index, std::string(path), control, std::string(groups), true});
    binding.lastValues.resize(binding.parts.size());
    return true;
}

void InputAction::ApplyBindingMask(const std::optional<InputBindingMask>& mask,
                                   const std::optional<std::vector<DeviceKind>>& devices) {
    for (auto& b : m_Bindings) {
        for (auto& p : b.parts) {
            const bool groupOk = !mask || mask->Admits(p.groups);
            const bool deviceOk =
                !devices || std::find(devices->begin(), devices->end(), p.control.device) != devices->end();
            p.active = groupOk && deviceOk;
        }
    }
}

namespace {

ControlValue ProcessDirect(const InputBinding& b, ControlValue raw) {
    Vec2 v = raw.value;
    if (b.direction) v = *b.direction * raw.value.x;
    // A pushed stick lets go a little inside its dead zone, so a value
    // hovering at the edge does not flicker into repeated pushes.
    const float threshold = b.actuated ? b.deadZone * 0.75f : b.deadZone;
    if (std::sqrt(v.x * v.x + v.y * v.y) < threshold || (v.x == 0.f && v.y == 0.f)) {
        v = Vec2{0.f};
    } else if (b.digital) {
        v = std::abs(v.x) >= std::abs(v.y) ? Vec2{v.x > 0.f ? 1.f : -1.f, 0.f} : Vec2{0.f, v.y > 0.f ? 1.f : -1.f};
    }
    return {v, raw.integer};
}

}  // namespace

void InputAction::Snapshot(InputBinding& b, const InputSystem& system) {
    b.lastValues.resize(b.parts.size());
    b.actuated = false;
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        ControlValue v = b.parts[i].active ? system.Read(b.parts[i].control) : ControlValue{};
        b.lastValues[i] = b.IsComposite() ? v : ProcessDirect(b, v);
    }
    InputActionContext ctx;
    ctx.binding = &b;
    ctx.system = &system;
    ctx.action = this;
    const float magnitude = b.composite ? b.composite->EvaluateMagnitude(ctx)
                                        : (b.lastValues.empty() ? 0.f : b.lastValues[0].Magnitude());
    b.actuated = magnitude > 0.f;
}

void InputAction::OnDeviceChanged(DeviceKind device, int slot, double time, const InputSystem& system) {
    if (!m_Enabled) return;
    for (std::size_t i = 0; i < m_Bindings.size() && m_Enabled; ++i) {
        if (m_Bindings[i].DependsOn(device, slot)) Evaluate(m_Bindings[i], device, time, system, false);
    }
}

DeviceKind InputAction::HeldDevice(const InputBinding& b, const InputSystem& system) const {
    // A binding shared by two devices (mouse and pen on one pointer) reads the
    // raising device's controls first, so it must be reported under the device
    // that actually holds it, or it reads as at rest and the hold is lost.
    for (const auto& p : b.parts) {
        if (!p.active || !b.composite) continue;
        InputActionContext ctx;
        ctx.action = this;
        ctx.device = p.control.device;
        ctx.binding = &b;
        ctx.system = &system;
        if (b.composite->EvaluateMagnitude(ctx) > 0.f) return p.control.device;
    }
    return b.parts.empty() ? DeviceKind::Count : b.parts.front().control.device;
}

void InputAction::RunInitialCheck(double time, const InputSystem& system) {
    m_InitialCheckPending = false;
    for (std::size_t i = 0; i < m_Bindings.size() && m_Enabled; ++i) {
        InputBinding& b = m_Bindings[i];
        if (!b.actuated) continue;
        const DeviceKind device = HeldDevice(b, system);
        b.actuated = false;  // report it as a fresh actuation
        Evaluate(b, device, time, system, true);
    }
}

void InputAction::Evaluate(InputBinding& b, DeviceKind device, double time, const InputSystem& system, bool force) {
    bool changed = false;
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        ControlValue v = b.parts[i].active ? system.Read(b.parts[i].control) : ControlValue{};
        if (!b.IsComposite()) v = ProcessDirect(b, v);
        if (!(v == b.lastValues[i])) {
            b.lastValues[i] = v;
            changed = true;
        }
    }
    if (!changed && !force) return;

    InputActionContext ctx;
    ctx.time = time;
    ctx.action = this;
    ctx.device = device;
    ctx.binding = &b;
    ctx.system = &system;
    float magnitude = 0.f;
    if (b.composite) {
        magnitude = b.composite->EvaluateMagnitude(ctx);
        if (auto* v2 = dynamic_cast<const InputBindingCompositeOf<Vec2>*>(b.composite.get())) {
            ctx.vec2Value = v2->ReadValue(ctx);
        }
    } else if (!b.lastValues.empty()) {
        ctx.vec2Value = b.lastValues[0].value;
        magnitude = b.lastValues[0].Magnitude();
    }
    ctx.floatValue = ctx.vec2Value.x;

    const bool wasActuated = b.actuated;
    b.actuated = magnitude > 0.f;
    if (b.actuated) {
        if (!wasActuated) {
            ctx.phase = InputActionPhase::Started;
            Remember(ctx);
            started.Invoke(ctx);
            if (!m_Enabled) return;
        } else if (m_Type == InputActionType::Button) {
            return;  // a held button performs once per press
        }
        ctx.phase = InputActionPhase::Performed;
        Remember(ctx);
        performed.Invoke(ctx);
    } else if (wasActuated || m_Type == InputActionType::PassThrough) {
        ctx.phase = InputActionPhase::Canceled;
        Remember(ctx);
        m_Phase = InputActionPhase::Waiting;
        canceled.Invoke(ctx);
    }
}

void InputAction::Remember(const InputActionContext& ctx) {
    m_Phase = ctx.phase;
    m_Last = ctx;
    m_Last.binding = nullptr;  // bindings may move when more are added
}

// --- Maps and assets ---------------------------------------------------------

InputAction& InputActionMap::AddAction(std::string name, InputActionType type, bool initialStateCheck) {
    m_Actions.push_back(std::make_unique<InputAction>(std::move(name), type, initialStateCheck));
    m_Actions.back()->m_Map = this;
    return *m_Actions.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : m_Actions) {
        if (a->Name() == name) return a.get();
    }
    return nullptr;
}

void InputActionMap::Enable() {
    for (auto& a : m_Actions) a->Enable();
}

void InputActionMap::Disable() {
    for (auto& a : m_Actions) a->Disable();
}

bool InputActionMap::Enabled() const {
    return !m_Actions.empty() && std::all_of(m_Actions.begin(), m_Actions.end(), [](const auto& a) { return a->Enabled(); });
}

InputActionMap& InputActionAsset::AddMap(std::string name) {
    m_Maps.push_back(std::make_unique<InputActionMap>(std::move(name)));
    return *m_Maps.back();
}

InputActionMap* InputActionAsset::FindMap(std::string_view name) const {
    for (const auto& m : m_Maps) {
        if (m->Name() == name) return m.get();
    }
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view path) const {
    const auto slash = path.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindMap(path.substr(0, slash));
        return map ? map->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : m_Maps) {
        if (InputAction* a = m->FindAction(path)) return a;
    }
    return nullptr;
}

std::vector<InputAction*> InputActionAsset::Actions() const {
    std::vector<InputAction*> out;
    for (const auto& m : m_Maps) {
        for (const auto& a : m->Actions()) out.push_back(a.get());
    }
    return out;
}

void InputActionAsset::Enable() {
    for (auto& m : m_Maps) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : m_Maps) m->Disable();
}

bool InputActionAsset::Enabled() const {
    return !m_Maps.empty() && std::all_of(m_Maps.begin(), m_Maps.end(), [](const auto& m) { return m->Enabled(); });
}

void InputActionAsset::Dispose() {
    Disable();
    m_Maps.clear();
    controlSchemes.clear();
}

void InputActionAsset::SetBindingMask(std::optional<InputBindingMask> mask) {
    m_BindingMask = std::move(mask);
    ApplyMask();
}

void InputActionAsset::SetDevices(std::optional<std::vector<DeviceKind>> devices) {
    m_Devices = std::move(devices);
    ApplyMask();
}

void InputActionAsset::ApplyMask() {
    for (auto& m : m_Maps) {
        for (auto& a : m->Actions()) a->ApplyBindingMask(m_BindingMask, m_Devices);
    }
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string_view source) {
    using nlohmann::json;
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Input actions ", source, " are not valid JSON");
        return nullptr;
    }
    auto str = [](const json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto asset = std::make_unique<InputActionAsset>(str(doc, "name").empty() ? std::string(source) : str(doc, "name"));

    if (auto schemes = doc.find("controlSchemes"); schemes != doc.end() && schemes->is_array()) {
        for (const auto& s : *schemes) {
            if (!s.is_object()) continue;
            InputControlScheme scheme{str(s, "name"), str(s, "bindingGroup"), {}};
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
                InputActionType t = InputActionType::Value;
                if (type == "button") t = InputActionType::Button;
                if (type == "passThrough") t = InputActionType::PassThrough;
                map.AddAction(str(a, "name"), t, a.value("initialStateCheck", false));
            }
        }
        auto bindings = m.find("bindings");
        if (bindings == m.end() || !bindings->is_array()) continue;
        for (const auto& b : *bindings) {
            if (!b.is_object()) continue;
            InputAction* action = map.FindAction(str(b, "action"));
            if (!action) {
                Log::Warning("Input actions ", source, ": a binding names no action of map ", map.Name());
                continue;
            }
            const std::string composite = str(b, "composite");
            if (composite.empty()) {
                InputBinding* binding = action->AddBinding(str(b, "path"), str(b, "groups"));
                if (!binding) continue;
                binding->name = str(b, "name");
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
                    if (p.is_object()) action->AddPart(*binding, str(p, "part"), str(p, "path"), str(p, "groups"));
                }
            }
        }
    }
    return asset;
}

}  // namespace engine
