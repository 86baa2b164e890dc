#pragma once
// Animation driven by named boolean signals raised for the current frame
// ("velZForward", "jumping", "onGround", "crouch", "dead", ...). Signals raised
// during a frame are read by the animation in that frame's late update, then cleared.
// An animation set derives from this and poses its model in Animate().

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class SignalAnimator : public Component {
public:
    // Raises a signal for the current frame. Names are interned once, so
    // raising a known signal allocates nothing.
    void SetSignal(std::string_view name);
    bool HasSignal(std::string_view name) const;
    // Signals of the last completed frame, for tests and diagnostics.
    bool HadSignal(std::string_view name) const;
    // A signal that will be raised some time: interned now, so even its
    // first raise (a jetpack's first flight) allocates nothing.
    void Declare(std::string_view name) { Intern(name); }
    // A signal's number, interned on first use: raising and reading by number
    // skip the lookup by name that the per-frame callers would otherwise pay.
    int SignalId(std::string_view name) { return Intern(name); }
    void SetSignal(int id);  // an id from SignalId; others are ignored
    bool HasSignal(int id) const;

protected:
    // Poses the animation from this frame's signals; called in the late
    // update just before the signals are cleared.
    virtual void Animate(float /*deltaTime*/) {}
    void OnLateUpdate() override;

private:
    int Intern(std::string_view name);
    std::vector<std::string> m_Names;
    std::vector<char> m_Current;
    std::vector<char> m_Last;
};

}  // namespace engine
