/*
 * Turns device changes into started, performed and canceled callbacks for one action. Enable takes
 * a baseline of each binding and registers with the current world's input system; OnDeviceChanged
 * and RunInitialCheck then lead into Evaluate. Evaluate compares fresh readings with the binding's
 * lastValues, and the binding's actuated flag decides which callbacks follow. Handlers run inside
 * these calls and may disable the action, so m_Enabled is tested again between callbacks.
 */
#include "platform/input/InputAction.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputSystem.h"

namespace engine {

InputAction::InputAction(std::string name, InputActionType type, bool initialStateCheck)
    : m_Name(std::move(name)), m_Type(type), m_InitialStateCheck(initialStateCheck) {}

InputAction::~InputAction() { Unregister(); }

// The weak pointer tells whether the input system still exists; once it has expired, m_System
// dangles and must not be called. Clearing both makes a second call do nothing, as when the
// destructor follows Disable.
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
    // The baseline is taken before registering, so a control already held counts as no change and
    // stays quiet until it moves, unless the initial check reports it.
    for (auto& b : m_Bindings) Snapshot(b, system);
    m_InitialCheckPending = m_InitialStateCheck;
    system.Register(*this);
}

// No canceled callback is raised for a held binding; its actuated flag is worked out afresh by the
// snapshot in the next Enable.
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
    // The returned pointer refers into m_Bindings and can go stale when another binding is added,
    // so finish setting it up first.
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
    // PartIndex counts from 1, so 0 means the composite declares no such part.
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

// An unset mask or device list admits everything, while a set but empty device list admits no
// part. Only the flags change here: a held binding whose parts are masked out is canceled at the
// next change of its device, when Evaluate reads them as empty values.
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
    // With a dead zone of 0.5, a push begins at length 0.5 and ends below 0.375. The exact zero
    // test matters when the dead zone is 0, since digital snapping would otherwise turn rest into
    // (-1, 0).
    if (std::sqrt(v.x * v.x + v.y * v.y) < threshold || (v.x == 0.f && v.y == 0.f)) {
        v = Vec2{0.f};
    } else if (b.digital) {
        // The longer axis wins and a tie goes to x: (0.3, -0.8) becomes (0, -1).
        v = std::abs(v.x) >= std::abs(v.y) ? Vec2{v.x > 0.f ? 1.f : -1.f, 0.f} : Vec2{0.f, v.y > 0.f ? 1.f : -1.f};
    }
    return {v, raw.integer};
}

}  // namespace

void InputAction::Snapshot(InputBinding& b, const InputSystem& system) {
    b.lastValues.resize(b.parts.size());
    // Cleared first so that ProcessDirect applies the full dead zone, not the reduced one for a
    // pushed stick.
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
        // For a part bound to a mouse at 0 and a pen at 1, asking as the mouse gives 0 and asking
        // as the pen gives 1, so the pen is returned.
        if (b.composite->EvaluateMagnitude(ctx) > 0.f) return p.control.device;
    }
    return b.parts.empty() ? DeviceKind::Count : b.parts.front().control.device;
}

void InputAction::RunInitialCheck(double time, const InputSystem& system) {
    // Cleared before handlers run, so a handler that disables and re-enables the action can arm a
    // new check.
    m_InitialCheckPending = false;
    for (std::size_t i = 0; i < m_Bindings.size() && m_Enabled; ++i) {
        InputBinding& b = m_Bindings[i];
        if (!b.actuated) continue;
        const DeviceKind device = HeldDevice(b, system);
        b.actuated = false;  // report it as a fresh actuation
        // Forced because the readings may still equal the snapshot, which would otherwise end
        // Evaluate early.
        Evaluate(b, device, time, system, true);
    }
}

void InputAction::Evaluate(InputBinding& b, DeviceKind device, double time, const InputSystem& system, bool force) {
    bool changed = false;
    // Every part is read without stopping at the first change, since a composite gets its parts
    // from lastValues through the context.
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
        // Composites of other value types leave vec2Value and floatValue at zero.
        if (auto* v2 = dynamic_cast<const InputBindingCompositeOf<Vec2>*>(b.composite.get())) {
            ctx.vec2Value = v2->ReadValue(ctx);
        }
    } else if (!b.lastValues.empty()) {
        ctx.vec2Value = b.lastValues[0].value;
        magnitude = b.lastValues[0].Magnitude();
    }
    ctx.floatValue = ctx.vec2Value.x;

    // A Value action on a control going 0, 0.6, 0.8, 0 raises started and performed, then
    // performed, then canceled. A Button action stays silent at 0.8.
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
        // Reached on release, and for PassThrough also on a change that leaves the binding at
        // rest.
        ctx.phase = InputActionPhase::Canceled;
        Remember(ctx);
        m_Phase = InputActionPhase::Waiting;
        canceled.Invoke(ctx);
    }
}

// With the binding cleared, ReadValue on the stored context falls back to the cached vec2Value or
// floatValue, and gives T{} for other types.
void InputAction::Remember(const InputActionContext& ctx) {
    m_Phase = ctx.phase;
    m_Last = ctx;
    m_Last.binding = nullptr;  // bindings may move when more are added
}

}  // namespace engine
