#pragma once
// Main-thread continuations on the wall clock: each runs at the end of the
// first frame whose real time has reached its deadline.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class TimerQueue {
public:
    using TimerId = std::uint32_t;
    // Runs `fn` on the main thread at the end of the first frame whose real
    // time has reached now + seconds, unless the token is cancelled first.
    TimerId After(float seconds, std::function<void()> fn, CancelToken token = {});
    void Cancel(TimerId id);
    std::size_t Pending() const;

private:
    friend class World;
    struct Timer {
        double due;
        std::uint64_t order;
        TimerId id;
        std::function<void()> fn;
        CancelToken token;
    };
    void RunDue(double now);
    std::vector<Timer> m_Timers;
    std::uint64_t m_Order = 0;
    TimerId m_NextId = 1;
};

}  // namespace engine
