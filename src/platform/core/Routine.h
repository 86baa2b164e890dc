#pragma once
// Routines: C++20 coroutines that continue over later frames.
//
//   Routine Blink(Component& self) {
//       co_await Seconds{0.5f};       // game time: stands still at time scale 0
//       co_await RealSeconds{1.f};    // unscaled time, resumed with the routines
//       co_await WallClock{0.5f};     // wall clock, resumed from the timer queue
//       co_await NextFrame{};
//       co_await Until{[&] { return ready; }};
//       co_await OtherRoutine();      // runs the child to its end first
//   }
//
// A routine is started by a component (it stops when the component is disabled
// or destroyed, or on StopAllRoutines), by a component as a task (stops only
// when the component is destroyed), or by the global runner. Stopping destroys
// the coroutine frame, so locals are released and nothing resumes later.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, Until, WallClock, Child };

// A flag shared between whoever may cancel (the source) and whoever waits.
class CancelToken {
public:
    CancelToken() = default;
    bool IsCancelled() const { return m_Flag && *m_Flag; }
    bool CanBeCancelled() const { return m_Flag != nullptr; }

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<bool> flag) : m_Flag(std::move(flag)) {}
    std::shared_ptr<bool> m_Flag;
};

class CancelSource {
public:
    CancelSource() : m_Flag(std::make_shared<bool>(false)) {}
    CancelToken Token() const { return CancelToken(m_Flag); }
    void Cancel() { *m_Flag = true; }
    bool IsCancelled() const { return *m_Flag; }
    // A fresh, uncancelled source; tokens taken before stay cancelled if they were.
    void Renew() { m_Flag = std::make_shared<bool>(false); }

private:
    std::shared_ptr<bool> m_Flag;
};

class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Coroutine frames come from free lists by size kept for the thread,
        // so a routine started in steady play (a stumble's pause, a shake
        // fading out) reuses the frame of one that ended and allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;
        const std::function<bool()>* predicate = nullptr;
        CancelToken token;
        std::uint64_t frame = 0;  // frame of the suspension: never resumed in the same frame
        std::uint32_t id = 0;     // runner id, 0 while not started
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_Handle) m_Handle.destroy();
    }

    Handle Release() { return std::exchange(m_Handle, {}); }
    bool Valid() const { return static_cast<bool>(m_Handle); }

    // Awaiting a routine runs it as a child; the parent resumes when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);  // false when the child ended at once
    void await_resume() const noexcept {}

private:
    Handle m_Handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Game time (scaled): stands still while the time scale is 0.
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Unscaled time; resumed with the routines each frame.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Wall-clock wait whose continuation runs from the main-thread timer queue at
// the end of the frame. A cancelled token stops the routine instead.
//
// Awaitables holding members with destructors declare a constructor: g++ 12
// destroys an aggregate temporary of a co_await expression at the wrong
// address, which double-frees such members.
struct WallClock {
    WallClock(float waitSeconds, CancelToken cancel = {}) : seconds(waitSeconds), token(std::move(cancel)) {}
    float seconds;
    CancelToken token;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct Until {
    explicit Until(std::function<bool()> pred) : predicate(std::move(pred)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

using RoutineId = std::uint32_t;

}  // namespace engine
